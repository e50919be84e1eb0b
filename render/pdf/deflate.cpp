/*
 * Compresses a byte string into a zlib stream: two header bytes, deflate blocks, then an Adler-32
 * checksum of the input. Deflater walks the input once, turning it into literals and back
 * references found through hash chains. Whenever enough tokens have gathered, it prices the block
 * as stored, fixed Huffman and dynamic Huffman and writes the cheapest. One BitWriter carries the
 * unfinished byte from block to block, so the stream is aligned only before stored data and before
 * the checksum.
 */
#include "render/pdf/deflate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <queue>
#include <vector>

namespace render {

namespace {

// Must stay a power of two, because positions are reduced to chain slots with & (kWindow - 1).
constexpr size_t kWindow = 32768;
constexpr size_t kMinMatch = 3, kMaxMatch = 258;
constexpr int kHashBits = 15;
constexpr size_t kHashSize = size_t{1} << kHashBits;
// How many earlier places of the same three bytes are tried: enough for
// content streams, which repeat their operators and numbers a lot.
constexpr int kChainLimit = 48;
// A match this long is taken without looking further.
constexpr size_t kGoodEnough = 64;
// A block ends by token count, not by bytes: 16384 matches of 258 bytes cover over 4 million, so a
// stored block may need several pieces.
constexpr size_t kTokensPerBlock = 16384;
constexpr size_t kStoredMax = 65535;

constexpr int kEndOfBlock = 256;
constexpr int kLitLenCodes = 286, kDistCodes = 30, kLengthCodes = 19;

constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistBase = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code-length code's lengths are written.
constexpr std::array<uint8_t, 19> kLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A literal (dist 0) or a match of `value` bytes `dist` back.
struct Token {
    // Match lengths reach 258, which is why a byte would not do.
    uint16_t value;
    uint16_t dist;
};

// The last base not above the length. 258 has its own code 28 without extra bits, so code 27 (base
// 227) serves 227 to 257.
int LengthCode(size_t length) {  // 0..28, for codes 257..285
    int c = 0;
    while (c + 1 < 29 && kLengthBase[c + 1] <= length) ++c;
    return c;
}

// 0..29, found the same way: distance 6 gives code 4 (base 5), and the remaining 1 goes into its
// extra bit.
int DistCode(size_t dist) {
    int c = 0;
    while (c + 1 < 30 && kDistBase[c + 1] <= dist) ++c;
    return c;
}

// Lookups built once: a search over 29 or 30 bases for every match costs
// a tenth of the time.
struct Tables {
    std::array<uint8_t, kMaxMatch + 1> lengthCode{};
    // From 257 on each base is one more than a multiple of 128, so a group of 128 distances shares
    // one code. Distance 300 looks up slot 256 + (299 >> 7) = 258, which was filled from distance
    // 257: code 16.
    std::array<uint8_t, 512> distCode{};  // by dist - 1 up to 256, then by (dist - 1) >> 7 from 256
    Tables() {
        for (size_t l = kMinMatch; l <= kMaxMatch; ++l) lengthCode[l] = static_cast<uint8_t>(LengthCode(l));
        for (size_t d = 1; d <= 256; ++d) distCode[d - 1] = static_cast<uint8_t>(DistCode(d));
        for (size_t k = 2; k < 256; ++k) distCode[256 + k] = static_cast<uint8_t>(DistCode((k << 7) + 1));
    }
    int Dist(size_t dist) const { return dist <= 256 ? distCode[dist - 1] : distCode[256 + ((dist - 1) >> 7)]; }
};

const Tables& Lookup() {
    static const Tables tables;
    return tables;
}

class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    // Bits above `count` must be zero, or they would be mixed into what is written next. At most 7
    // bits wait between calls, so the accumulator has ample room.
    void Put(uint32_t bits, int count) {  // the low `count` bits, first bit first
        acc_ |= static_cast<uint64_t>(bits) << filled_;
        filled_ += count;
        while (filled_ >= 8) {
            out_.push_back(static_cast<char>(acc_ & 0xFF));
            acc_ >>= 8;
            filled_ -= 8;
        }
    }
    void Align() {
        if (filled_ > 0) Put(0, 8 - filled_);
    }

private:
    std::string& out_;
    uint64_t acc_ = 0;
    int filled_ = 0;
};

// Deflate packs Huffman codes from their top bit, while Put sends the low bit first; extra bits
// and header fields are not reversed.
uint32_t Reversed(uint32_t code, int length) {
    uint32_t r = 0;
    for (int i = 0; i < length; ++i) r |= ((code >> i) & 1u) << (length - 1 - i);
    return r;
}

// Canonical codes for the lengths, bit-reversed for writing first bit first.
std::vector<uint32_t> Codes(const std::vector<uint8_t>& lengths) {
    // Lengths must be at most 15. For lengths 2, 1, 3, 3 the codes are 10, 0, 110, 111, stored
    // reversed as 01, 0, 011, 111.
    std::array<uint32_t, 16> count{}, next{};
    for (const uint8_t l : lengths) ++count[l];
    // Symbols without a code must not push the first codes up.
    count[0] = 0;
    uint32_t code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
    }
    std::vector<uint32_t> codes(lengths.size());
    for (size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s]) codes[s] = Reversed(next[lengths[s]]++, lengths[s]);
    return codes;
}

// Huffman code lengths of at most `limit` bits. At least two symbols get a
// code, so that every code is complete (inflaters reject most others).
std::vector<uint8_t> CodeLengths(std::vector<uint32_t> freq, int limit) {
    size_t used = std::count_if(freq.begin(), freq.end(), [](uint32_t f) { return f > 0; });
    // A block without matches has no distance counts, so distances 0 and 1 get one bit each. Only
    // this copy of the counts is padded; the caller's costs do not see it.
    for (size_t s = 0; used < 2 && s < freq.size(); ++s) {
        if (freq[s] == 0) {
            freq[s] = 1;
            ++used;
        }
    }
    std::vector<uint8_t> lengths(freq.size());
    for (;;) {
        // Nodes: leaves first, then the inner nodes as they are made.
        std::vector<int> parent;
        std::vector<int> leafOf;
        using Entry = std::pair<uint64_t, int>;  // weight, node
        // Lightest node on top; equal weights go by node number, so the same input gives the same
        // tree.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
        for (size_t s = 0; s < freq.size(); ++s) {
            if (freq[s] == 0) continue;
            queue.push({freq[s], static_cast<int>(parent.size())});
            parent.push_back(-1);
            leafOf.push_back(static_cast<int>(s));
        }
        while (queue.size() > 1) {
            const Entry a = queue.top();
            queue.pop();
            const Entry b = queue.top();
            queue.pop();
            const int node = static_cast<int>(parent.size());
            parent.push_back(-1);
            parent[a.second] = parent[b.second] = node;
            queue.push({a.first + b.first, node});
        }
        int deepest = 0;
        std::fill(lengths.begin(), lengths.end(), 0);
        // Leaves were added before inner nodes, so leaf k is node k, and its depth is the number
        // of steps up to the root.
        for (size_t leaf = 0; leaf < leafOf.size(); ++leaf) {
            int depth = 0;
            for (int n = static_cast<int>(leaf); parent[n] >= 0; n = parent[n]) ++depth;
            // The clamp only keeps the value within a byte: a tree that deep fails the limit below
            // and is rebuilt.
            lengths[leafOf[leaf]] = static_cast<uint8_t>(std::min(depth, 255));
            deepest = std::max(deepest, depth);
        }
        // The retries end: halving brings the counts down to 1 at the latest, and equal counts
        // give a balanced tree, at most 9 deep for 286 symbols and 5 for 19.
        if (deepest <= limit) return lengths;
        // Too deep: flatten the counts and build again.
        for (uint32_t& f : freq)
            if (f) f = std::max<uint32_t>(1, f >> 1);
    }
}

// One block's symbols, written with the given codes.
void WriteTokens(BitWriter& bits, const std::vector<Token>& tokens, const std::vector<uint32_t>& litCodes,
                 const std::vector<uint8_t>& litLengths, const std::vector<uint32_t>& distCodes,
                 const std::vector<uint8_t>& distLengths) {
    const Tables& t = Lookup();
    for (const Token& token : tokens) {
        if (token.dist == 0) {
            bits.Put(litCodes[token.value], litLengths[token.value]);
            continue;
        }
        // The format fixes the order: length code, its extra bits, distance code, its extra bits.
        // Length 20 is symbol 269 (base 19) followed by the value 1 in two bits.
        const int lc = t.lengthCode[token.value];
        bits.Put(litCodes[257 + lc], litLengths[257 + lc]);
        bits.Put(token.value - kLengthBase[lc], kLengthExtra[lc]);
        const int dc = t.Dist(token.dist);
        bits.Put(distCodes[dc], distLengths[dc]);
        bits.Put(token.dist - kDistBase[dc], kDistExtra[dc]);
    }
    bits.Put(litCodes[kEndOfBlock], litLengths[kEndOfBlock]);
}

struct FixedCodes {
    std::vector<uint8_t> litLengths = std::vector<uint8_t>(288), distLengths = std::vector<uint8_t>(30, 5);
    std::vector<uint32_t> litCodes, distCodes;
    FixedCodes() {
        // Symbols 286 and 287 are not written, but they must be counted: without them the 9-bit
        // codes would start too low and an inflater would read other literals.
        for (int s = 0; s < 288; ++s) litLengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        litCodes = Codes(litLengths);
        distCodes = Codes(distLengths);
    }
};

const FixedCodes& Fixed() {
    static const FixedCodes fixed;
    return fixed;
}

// The code lengths of both trees as the run-length symbols that carry
// them: (symbol, extra bits' value).
std::vector<std::pair<uint8_t, uint8_t>> RunLengths(const std::vector<uint8_t>& lengths) {
    // Symbol 18 stands for 11 to 138 zeros, 17 for 3 to 10 zeros, and 16 repeats the previous
    // length 3 to 6 times. 150 zeros become (18, 127), (18, 1); eight 7s become (7, 0), (16, 3),
    // (7, 0).
    std::vector<std::pair<uint8_t, uint8_t>> out;
    for (size_t i = 0; i < lengths.size();) {
        const uint8_t v = lengths[i];
        size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == v) ++run;
        i += run;
        if (v == 0) {
            while (run >= 11) {
                const size_t n = std::min<size_t>(run, 138);
                out.push_back({18, static_cast<uint8_t>(n - 11)});
                run -= n;
            }
            if (run >= 3) {
                out.push_back({17, static_cast<uint8_t>(run - 3)});
                run = 0;
            }
        } else {
            // Symbol 16 repeats what came before it, so the first length of a run is written out.
            out.push_back({v, 0});
            --run;
            while (run >= 3) {
                const size_t n = std::min<size_t>(run, 6);
                out.push_back({16, static_cast<uint8_t>(n - 3)});
                run -= n;
            }
        }
        for (; run > 0; --run) out.push_back({v, 0});
    }
    return out;
}

constexpr int RunExtraBits(uint8_t symbol) { return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0; }

class Deflater {
public:
    Deflater(std::string_view data, std::string& out) : data_(data), bits_(out) {}

    void Run() {
        head_.assign(kHashSize, -1);
        prev_.assign(kWindow, -1);
        size_t blockStart = 0;
        size_t pos = 0;
        const size_t n = data_.size();
        while (pos < n) {
            size_t length = 0, dist = 0;
            // The hash reads three bytes, so the last two positions are neither looked up nor
            // inserted.
            if (pos + kMinMatch <= n) {
                // The search comes before Insert, or the position would find itself at distance 0.
                FindMatch(pos, length, dist);
                Insert(pos);
            }
            if (length >= kMinMatch) {
                tokens_.push_back({static_cast<uint16_t>(length), static_cast<uint16_t>(dist)});
                // Positions inside the match are entered too, so that later matches can begin
                // there.
                for (size_t k = 1; k < length; ++k)
                    if (pos + k + kMinMatch <= n) Insert(pos + k);
                pos += length;
            } else {
                tokens_.push_back({static_cast<uint8_t>(data_[pos]), 0});
                ++pos;
            }
            if (tokens_.size() >= kTokensPerBlock) {
                WriteBlock(blockStart, pos, false);
                blockStart = pos;
            }
        }
        // Runs even when no tokens are left, as for empty input: the stream needs a block marked
        // last, which then holds just the end-of-block symbol.
        WriteBlock(blockStart, pos, true);
        bits_.Align();
    }

private:
    uint32_t Hash(size_t pos) const {
        // Through uint8_t first, since a signed char would spread its sign over the hash.
        const auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(data_[pos + k])); };
        return ((b(0) << 10) ^ (b(1) << 5) ^ b(2)) & (kHashSize - 1);
    }

    void Insert(size_t pos) {
        const uint32_t h = Hash(pos);
        // Overwrites the link of the position 32768 bytes earlier, which is leaving the window.
        prev_[pos & (kWindow - 1)] = head_[h];
        head_[h] = static_cast<int64_t>(pos);
    }

    // Walks the chain from the newest place back, so of equally long matches the nearest wins. The
    // caller passes bestLength as 0 and makes sure at least three bytes remain.
    void FindMatch(size_t pos, size_t& bestLength, size_t& bestDist) const {
        const size_t limit = std::min(kMaxMatch, data_.size() - pos);
        const char* here = data_.data() + pos;
        int64_t candidate = head_[Hash(pos)];
        for (int chain = kChainLimit; chain > 0 && candidate >= 0; --chain) {
            const size_t at = static_cast<size_t>(candidate);
            if (pos - at > kWindow) break;
            const char* there = data_.data() + at;
            // A candidate can only beat the best so far if it also agrees at the byte just past
            // that length; this one comparison spares most full ones.
            if (there[bestLength < limit ? bestLength : 0] == here[bestLength < limit ? bestLength : 0]) {
                // The match may run into the bytes being coded: seven equal bytes become one
                // literal and a match of 6 at distance 1.
                size_t l = 0;
                while (l < limit && there[l] == here[l]) ++l;
                if (l > bestLength) {
                    bestLength = l;
                    bestDist = pos - at;
                    if (l >= kGoodEnough || l == limit) break;
                }
            }
            const int64_t next = prev_[at & (kWindow - 1)];
            if (next >= candidate) break;  // a slot the window has moved past
            candidate = next;
        }
        // Different bytes can share a hash, so a candidate may agree in fewer than three.
        if (bestLength < kMinMatch) bestLength = 0;
    }

    // Writes the tokens gathered for data_[from, to) in the shortest form.
    void WriteBlock(size_t from, size_t to, bool last) {
        const Tables& t = Lookup();
        std::vector<uint32_t> litFreq(kLitLenCodes), distFreq(kDistCodes);
        // Extra bits cost the same with fixed and dynamic codes, so they are summed once.
        uint64_t extra = 0;
        for (const Token& token : tokens_) {
            if (token.dist == 0) {
                ++litFreq[token.value];
                continue;
            }
            const int lc = t.lengthCode[token.value], dc = t.Dist(token.dist);
            ++litFreq[257 + lc];
            ++distFreq[dc];
            extra += kLengthExtra[lc] + kDistExtra[dc];
        }
        // The end marker is not a token but is written once per block, so it needs a code and a
        // share of the cost.
        litFreq[kEndOfBlock] = 1;

        const auto cost = [&](const std::vector<uint8_t>& lit, const std::vector<uint8_t>& dist) {
            uint64_t bitsNeeded = extra;
            for (int s = 0; s < kLitLenCodes; ++s) bitsNeeded += uint64_t{litFreq[s]} * lit[s];
            for (int s = 0; s < kDistCodes; ++s) bitsNeeded += uint64_t{distFreq[s]} * dist[s];
            return bitsNeeded;
        };
        const FixedCodes& fixed = Fixed();
        const uint64_t fixedCost = 3 + cost(fixed.litLengths, fixed.distLengths);

        const std::vector<uint8_t> litLengths = CodeLengths(litFreq, 15);
        const std::vector<uint8_t> distLengths = CodeLengths(distFreq, 15);
        // Trailing unused lengths are not sent. The header holds these counts less 257 and less 1,
        // hence the lower bounds.
        size_t hlit = kLitLenCodes, hdist = kDistCodes;
        while (hlit > 257 && litLengths[hlit - 1] == 0) --hlit;
        while (hdist > 1 && distLengths[hdist - 1] == 0) --hdist;
        std::vector<uint8_t> all(litLengths.begin(), litLengths.begin() + hlit);
        // Both trees form one sequence, and a run may cross from the first into the second.
        all.insert(all.end(), distLengths.begin(), distLengths.begin() + hdist);
        const auto runs = RunLengths(all);
        std::vector<uint32_t> runFreq(kLengthCodes);
        for (const auto& [symbol, value] : runs) ++runFreq[symbol];
        // These lengths are sent in three bits each, hence the limit of 7.
        const std::vector<uint8_t> runLengths = CodeLengths(runFreq, 7);
        size_t hclen = kLengthCodes;
        while (hclen > 4 && runLengths[kLengthOrder[hclen - 1]] == 0) --hclen;
        uint64_t dynamicCost = 3 + 5 + 5 + 4 + 3 * hclen + cost(litLengths, distLengths);
        for (const auto& [symbol, value] : runs) dynamicCost += runLengths[symbol] + RunExtraBits(symbol);

        const size_t size = to - from;
        // Five bytes of header for each piece, plus up to 7 bits of padding before the first. 100
        // bytes cost 40 + 800 + 7 = 847 bits.
        const uint64_t storedCost = (size / kStoredMax + 1) * 5 * 8 + 8 * uint64_t{size} + 7;

        if (storedCost < fixedCost && storedCost < dynamicCost) {
            // Later matches may still point into this data: distances count in the decompressed
            // bytes, whatever the block's form.
            WriteStored(from, to, last);
        } else if (fixedCost <= dynamicCost) {
            bits_.Put(last ? 1 : 0, 1);
            bits_.Put(1, 2);
            WriteTokens(bits_, tokens_, fixed.litCodes, fixed.litLengths, fixed.distCodes, fixed.distLengths);
        } else {
            bits_.Put(last ? 1 : 0, 1);
            bits_.Put(2, 2);
            bits_.Put(static_cast<uint32_t>(hlit - 257), 5);
            bits_.Put(static_cast<uint32_t>(hdist - 1), 5);
            bits_.Put(static_cast<uint32_t>(hclen - 4), 4);
            for (size_t k = 0; k < hclen; ++k) bits_.Put(runLengths[kLengthOrder[k]], 3);
            const std::vector<uint32_t> runCodes = Codes(runLengths);
            for (const auto& [symbol, value] : runs) {
                bits_.Put(runCodes[symbol], runLengths[symbol]);
                bits_.Put(value, RunExtraBits(symbol));
            }
            WriteTokens(bits_, tokens_, Codes(litLengths), litLengths, Codes(distLengths), distLengths);
        }
        // Only the tokens start afresh; the hash chains carry on, so matches reach back across
        // blocks.
        tokens_.clear();
    }

    void WriteStored(size_t from, size_t to, bool last) {
        do {
            const size_t n = std::min(kStoredMax, to - from);
            // The last-block flag belongs on the final piece alone, since an inflater stops after
            // it.
            const bool final = last && from + n == to;
            bits_.Put(final ? 1 : 0, 1);
            bits_.Put(0, 2);
            bits_.Align();
            bits_.Put(static_cast<uint32_t>(n), 16);
            // The format repeats the length with its bits inverted as a check.
            bits_.Put(static_cast<uint32_t>(~n & 0xFFFF), 16);
            for (size_t k = 0; k < n; ++k) bits_.Put(static_cast<uint8_t>(data_[from + k]), 8);
            from += n;
        } while (from < to);
    }

    std::string_view data_;
    BitWriter bits_;
    // head_ holds the newest position for each hash, prev_ (by position modulo the window) the one
    // before it with the same hash; -1 ends a chain.
    std::vector<int64_t> head_, prev_;
    std::vector<Token> tokens_;
};

// For the single byte 97 both sums are 98, giving 0x00620062.
uint32_t Adler32(std::string_view data) {
    uint32_t a = 1, b = 0;
    // 5552 bytes is the most that cannot overflow b before the reduction.
    for (size_t i = 0; i < data.size();) {
        const size_t end = std::min(data.size(), i + 5552);
        for (; i < end; ++i) {
            a += static_cast<uint8_t>(data[i]);
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

}  // namespace

std::string ZlibCompress(std::string_view data) {
    std::string out;
    out.reserve(data.size() / 3 + 64);
    out.push_back(static_cast<char>(0x78));  // deflate, 32 KiB window
    out.push_back(static_cast<char>(0x9C));  // default level; (0x78 << 8 | 0x9C) % 31 == 0
    Deflater(data, out).Run();
    const uint32_t adler = Adler32(data);
    // The checksum goes out high byte first, unlike deflate's own fields. Empty input gives 78 9C
    // 03 00 00 00 00 01.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((adler >> shift) & 0xFF));
    return out;
}

}  // namespace render

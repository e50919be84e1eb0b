/*
 * Moves bytes between callers and a file, a block of memory or a growing string through one
 * window. Reads consume in_ from begin_ to end_, and writes append at end_ in out_ up to
 * capacity_. The header's inline calls handle whatever fits; the slow paths here refill, flush or
 * enlarge the window. position_ advances with the caller's bytes, not with file traffic, so
 * offsets and Remaining() stay exact despite buffering. Written files need Close(), because
 * destruction alone drops bytes still pending.
 */
#include "drawing/jwwstream.h"

#include <algorithm>

TJwwStream::TJwwStream(const std::filesystem::path& path, Mode mode) : buffer_(new char[kBufferSize]), mode_(mode) {
    in_ = out_ = buffer_.get();
    capacity_ = kBufferSize;
    // Unbuffered filebuf: this class does its own buffering.
    file_.pubsetbuf(nullptr, 0);
    const auto how =
        mode == Mode::Read ? std::ios::in | std::ios::binary : std::ios::out | std::ios::trunc | std::ios::binary;
    if (!file_.open(path, how)) Fail("cannot open file");
    open_ = file_open_ = true;
    if (mode == Mode::Read) {
        const auto end = file_.pubseekoff(0, std::ios::end, std::ios::in);
        // Measuring leaves the file position at the end, so it must return to 0 before the first
        // Fill.
        if (end == std::streampos(-1) || file_.pubseekpos(0, std::ios::in) != std::streampos(0)) {
            Abandon();
            Fail("cannot determine file size");
        }
        size_ = static_cast<uint64_t>(std::streamoff(end));
    }
}

namespace {
const char kNoBytes[1] = {};
}  // namespace

// Null data gives an empty stream whatever size says. file_open_ stays false, so running past end_
// finds no more bytes.
TJwwStream::TJwwStream(const void* data, size_t size)
    : in_(data ? static_cast<const char*>(data) : kNoBytes),
      end_(data ? size : 0),
      size_(end_),
      mode_(Mode::Read),
      open_(true) {}

// The sink's own bytes are the buffer: written values go straight into it,
// and it grows by doubling.
TJwwStream::TJwwStream(std::string& sink) : sink_(&sink), sinkBase_(sink.size()), mode_(Mode::Write), open_(true) {
    GrowSink(kFirstSinkSize);
}

void TJwwStream::GrowSink(size_t atLeast) {
    // With 16384 bytes full, one more byte asks for 16385 and gets 32768; a 40000-byte write asks
    // for 56384 and gets exactly that.
    const size_t capacity = std::max(atLeast, 2 * capacity_);
    try {
        sink_->resize(sinkBase_ + capacity);
    } catch (const std::exception& e) {
        Fail(std::string("write failed: ") + e.what());
    }
    // Resizing may move the string's bytes, so out_ is taken again each time.
    out_ = sink_->data() + sinkBase_;
    capacity_ = capacity;
}

TJwwStream::~TJwwStream() { Abandon(); }

EJwwIOError::EJwwIOError(uint64_t offset, std::string what, std::string reason)
    : std::runtime_error(what + " at offset " + std::to_string(offset) + ": " + reason),
      offset_(offset),
      what_(std::move(what)),
      reason_(std::move(reason)) {}

void TJwwStream::Fail(const std::string& reason) const {
    // Inside a Reading the offset is where the value began, even if some of its bytes were already
    // consumed.
    if (valueWhat_) throw EJwwIOError(valueStart_, valueWhat_, reason);
    throw EJwwIOError(position_, mode_ == Mode::Read ? "file" : "write", reason);
}

namespace {
std::string Needed(uint64_t n, uint64_t left) {
    return std::to_string(n) + " bytes needed, " + std::to_string(left) + " left";
}
}  // namespace

// The filebuf reports some device errors by throwing; they become read or
// write failures like any other.
std::streamsize TJwwStream::ReadFile(char* dst, size_t n) {
    if (!file_open_) return 0;  // bytes in memory are all in in_ from the start
    try {
        return std::max<std::streamsize>(0, file_.sgetn(dst, static_cast<std::streamsize>(n)));
    } catch (const std::exception& e) {
        Fail(std::string("read failed: ") + e.what());
    }
}

void TJwwStream::WriteFile(const char* src, size_t n) {
    std::streamsize put = 0;
    try {
        put = file_.sputn(src, static_cast<std::streamsize>(n));
    } catch (const std::exception& e) {
        Fail(std::string("write failed: ") + e.what());
    }
    if (put != static_cast<std::streamsize>(n)) Fail("write failed");
}

size_t TJwwStream::Fill() {
    if (!file_open_) return 0;
    begin_ = 0;
    end_ = static_cast<size_t>(ReadFile(buffer_.get(), kBufferSize));
    return end_;
}

size_t TJwwStream::ReadSome(void* dst, size_t n) {
    auto* out = static_cast<char*>(dst);
    size_t done = 0;
    while (done < n) {
        if (begin_ == end_) {
            // Large reads skip the buffer.
            if (n - done >= kBufferSize) {
                // Reached only with the buffer empty, so order holds: with 10 bytes buffered, a
                // 100000-byte read copies those 10, then takes 99990 directly.
                const auto got = ReadFile(out + done, n - done);
                if (got <= 0) break;
                done += static_cast<size_t>(got);
                position_ += static_cast<uint64_t>(got);
                continue;
            }
            if (Fill() == 0) break;
        }
        const size_t take = std::min(n - done, end_ - begin_);
        std::memcpy(out + done, in_ + begin_, take);
        begin_ += take;
        done += take;
        position_ += take;
    }
    return done;
}

void TJwwStream::ReadSlow(void* dst, size_t n) {
    // Taken first, because ReadSome advances position_ even when it comes up short.
    const uint64_t left = Remaining();
    if (ReadSome(dst, n) != n) Fail(Needed(n, left));
}

void TJwwStream::FailShort(uint64_t needed) const { Fail(Needed(needed, Remaining())); }

void TJwwStream::FlushBuffer() {
    if (end_ == 0 || sink_) return;  // a sink holds its bytes already
    const size_t pending = end_;
    // Cleared before writing, so a failed flush leaves nothing pending that a later call would
    // write again.
    end_ = 0;
    WriteFile(out_, pending);
}

void TJwwStream::WriteSlow(const void* src, size_t n) {
    const auto* in = static_cast<const char*>(src);
    if (sink_) {
        GrowSink(end_ + n);
        std::memcpy(out_ + end_, in, n);
        end_ += n;
        position_ += n;
        return;
    }
    // Earlier bytes must reach the file before a large block bypasses the buffer.
    FlushBuffer();
    if (n >= kBufferSize) {
        WriteFile(in, n);
    } else {
        std::memcpy(out_, in, n);
        end_ = n;
    }
    position_ += n;
}

void TJwwStream::WriteZeros(size_t n) {
    static const char zeros[256] = {};
    while (n > 0) {
        const size_t take = std::min(n, sizeof zeros);
        Write(zeros, take);
        n -= take;
    }
}

void TJwwStream::Close() {
    if (!open_) return;
    if (mode_ == Mode::Write) {
        try {
            FlushBuffer();
        } catch (...) {
            Abandon();
            throw;
        }
    }
    // Cleared before anything below can throw, so a second Close and the destructor do nothing.
    open_ = false;
    // Cuts off unused capacity: a sink that held 100 bytes and received 20 is 16484 long while
    // open and 120 after.
    if (sink_) sink_->resize(sinkBase_ + end_);
    if (!file_open_) return;
    file_open_ = false;
    if (!file_.close()) Fail("cannot close file");
}

void TJwwStream::Abandon() noexcept {
    if (!open_) return;
    open_ = false;
    if (sink_) sink_->resize(sinkBase_ + end_);  // what was written stays
    // Pending file bytes are discarded here, not flushed.
    begin_ = end_ = 0;
    if (!file_open_) return;
    file_open_ = false;
    file_.close();
}

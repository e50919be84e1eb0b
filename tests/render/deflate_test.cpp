// The deflate encoder's output read back by another inflater (python3's
// zlib): every kind of input comes back byte for byte, and what repeats
// shrinks.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "render/pdf/deflate.h"
#include "tests/drawing/test_files.h"
#include "tests/render/pdf_tools.h"

namespace {

using namespace render_tests;

// The fixed seed makes each run produce the same bytes, so a failing case can be repeated; each
// character takes the low eight bits of one draw.
std::string Random(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(random() & 0xFF);
    return s;
}

// Content-stream-like text: operators and numbers that repeat with changes.
std::string Strokes(size_t lines) {
    // Seeded with a constant, so the size limits are tested against the same text on every run of
    // a build.
    std::mt19937 random(7);
    std::string s;
    for (size_t i = 0; i < lines; ++i)
        s += std::to_string(random() % 600) + "." + std::to_string(random() % 100) + " " +
             std::to_string(random() % 800) + " m " + std::to_string(random() % 600) + " 12.5 l S\n";
    return s;
}

TEST(Deflate, PythonsZlibInflatesEveryInput) {
    if (!HaveTool("python3")) GTEST_SKIP() << "python3 is missing";
    struct Case {
        const char* what;
        std::string data;
        // Set loosely for tiny inputs, where the zlib header and checksum outweigh the data.
        double atMost;  // compressed size over input size
    } cases[] = {
        {"empty", "", 100},
        {"one byte", "x", 100},
        {"every byte value", [] {
             // No byte occurs twice, so there is nothing to match; 1.1 allows 281 bytes for these
             // 256.
             std::string s;
             for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
             return s;
         }(), 1.1},
        {"a long run of one byte", std::string(1 << 20, 'a'), 0.01},
        {"a run longer than a stored block, of zeros", std::string(70000, '\0'), 0.01},
        {"random, 1 MiB (stored)", Random(1 << 20, 1), 1.001},
        {"random bytes over a small alphabet", [] {
             std::string s = Random(200000, 2);
             // The cast to unsigned keeps the remainder in 0 to 3; a negative char would give
             // letters below 'a'. Four equally likely letters need two bits each, a ratio of 0.25,
             // so 0.3 leaves little slack.
             for (char& c : s) c = static_cast<char>('a' + (static_cast<unsigned char>(c) % 4));
             return s;
         }(), 0.3},
        {"a pattern repeating across the window's edge", [] {
             // 32000 is just inside deflate's 32768-byte window, so the second and third copies
             // can only shrink if matches reach back almost that far. One incompressible piece in
             // three gives about 0.33.
             const std::string piece = Random(32000, 3);
             return piece + piece + piece;
         }(), 0.4},
        {"content-stream text", Strokes(40000), 0.45},
        {"matches of the longest length in a row", std::string(258 * 5 + 2, 'q') + "xyz" + std::string(3000, 'q'), 0.05},
    };
    // One python3 run reads back every case (it takes half a second to start).
    TempDir dir;
    std::string files;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string packed = render::ZlibCompress(c.data);
        const std::string n = std::to_string(i);
        WriteBytes(dir / ("in" + n), Bytes(c.data.begin(), c.data.end()));
        WriteBytes(dir / ("packed" + n), Bytes(packed.begin(), packed.end()));
        files += " " + Quoted(dir / ("in" + n)) + " " + Quoted(dir / ("packed" + n));
        // An empty input counts as one byte, else its limit would be 0 and the zlib wrapper alone
        // would exceed it.
        EXPECT_LE(static_cast<double>(packed.size()), c.atMost * std::max<size_t>(c.data.size(), 1));
    }
    // The arguments alternate input and packed file, which the two slices pair up again. Error
    // output is merged in, so a Python traceback appears in the failure message.
    const ToolRun run = RunTool(
        "python3 -c 'import sys, zlib\n"
        "for a, b in zip(sys.argv[1::2], sys.argv[2::2]):\n"
        "    print(\"same\" if open(a, \"rb\").read() == zlib.decompress(open(b, \"rb\").read()) else \"differ\")'" +
        files + " 2>&1");
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(cases); ++i) expected.push_back(std::string("same: ") + cases[i].what);
    std::vector<std::string> found = Lines(run.out);
    // The bound matters when a traceback adds more lines than there are cases.
    for (size_t i = 0; i < found.size() && i < std::size(cases); ++i) found[i] += std::string(": ") + cases[i].what;
    EXPECT_EQ(found, expected) << run.out;
}

// A few megabytes a second at least: a page of a large drawing holds
// megabytes of content.
TEST(Deflate, KeepsUpWithLargePages) {
    const std::string text = Strokes(200000);  // about 6 MB
    const auto start = std::chrono::steady_clock::now();
    const std::string packed = render::ZlibCompress(text);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // For about 6 MB this asks for roughly 3 MB a second.
    EXPECT_LT(seconds, 2.0) << text.size() << " bytes";
    EXPECT_LT(packed.size(), text.size() / 2);
}

}  // namespace

// Fuzz target of the `mulsheet` command line. The input is the command line,
// one argument per line, optionally followed by a NUL byte and a drawing;
// without one, a drawing made here in memory is used. The drawing is put in
// the scratch folder as d.jww (also under a Japanese name), the command runs
// there with the scratch folder as home, work folder and temporary folder,
// and no program is started (the fuzz build's shell only records). Command
// lines that could name a place outside the scratch folder (a separator,
// "..", "~") are refused. The run must end with exit status 0, 1 or 2.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "drawing/jwwunit.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr size_t kMaxArguments = 24;
constexpr size_t kMaxArgumentBytes = 512;

// A version-700 drawing with three sheets (one turned, one at 50 %), a
// block placed twice and a text referring to an image it carries.
std::string MadeDrawing() {
    TJwwData d;
    d.Header.Version = 700;
    d.LayerGroups.assign(16, {});
    d.Layers.assign(256, {});
    for (auto& group : d.LayerGroups) group.State = 2;
    for (auto& layer : d.Layers) layer.State = 2;
    auto text = [&](TEntJwwEntityList& list, std::string s, double x, double y, uint16_t colour) {
        TEntJwwText t{};
        t.Attr.PenStyle = 1;
        t.Attr.PenColor = colour;
        t.StartX = x;
        t.StartY = y;
        t.SizeX = t.SizeY = 3.5;
        t.Text = std::move(s);
        list.Texts.push_back(t);
        list.EntityOrder.push_back({KindText, list.TextCount++});
    };
    const std::string mark = "\x81\x79\x88\xF3\x8D\xFC\x8C\xB4\x93\x5F\x81\x7A";  // 【印刷原点】
    text(d, mark + "N:1", 0, 0, 9);
    text(d, mark + "50% N:2", 420, 0, 9);
    text(d, mark + "\x89\xF1\x93\x5D N:\x95\x5C\x8E\x86", 840, 0, 9);  // 回転 N:表紙
    text(d, "^@BM%temp%plan.bmp,10,10,0,0,1,0", 10, 10, 1);
    for (int i = 0; i < 4; ++i) {
        TEntJwwLine line{};
        line.Attr.PenStyle = 1;
        line.Attr.PenColor = 1;
        line.StartX = i * 300.0;
        line.EndX = i * 300.0 + 297.0;
        line.EndY = 210.0;
        d.Lines.push_back(line);
        d.EntityOrder.push_back({KindLine, d.LineCount++});
    }
    auto& def = d.BlockDefs.emplace_back();
    def.Number = 1;
    def.Name = "\x95\x94\x95\x69";  // 部品
    TEntJwwArc arc{};
    arc.Attr.PenStyle = 1;
    arc.Radius = 5;
    arc.ArcAngle = 6.28;
    arc.Flatness = 1;
    arc.FullCircle = 1;
    def.Arcs.push_back(arc);
    def.EntityOrder.push_back({KindArc, def.ArcCount++});
    def.ItemCount = 1;
    d.BlockDefCount = 1;
    for (int i = 0; i < 2; ++i) {
        TEntJwwBlockInsert b{};
        b.Attr.PenStyle = 1;
        b.X = 50 + 100 * i;
        b.Y = 50;
        b.ScaleX = b.ScaleY = 1;
        b.BlockNumber = 1;
        d.BlockInserts.push_back(b);
        d.EntityOrder.push_back({KindBlockInsert, d.BlockInsertCount++});
    }
    d.BuildBlockTree();
    std::string bytes;
    if (!d.SaveToMemory(bytes, 700)) Fault("cli_fuzzer", "the drawing made in memory could not be saved");
    return bytes;
}

bool Refused(std::string_view argument) {
    return argument.find('/') != std::string_view::npos || argument.find('\\') != std::string_view::npos ||
           argument.find("..") != std::string_view::npos || argument.find('~') != std::string_view::npos;
}

}  // namespace

// Fontconfig, Cairo and the picture loader keep caches of their own for the
// life of the process; what they hold at exit is no leak of a run.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libcairo.so\nleak:libgdk_pixbuf-2.0.so\nleak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\nleak:libgio-2.0.so\nleak:libpixman-1.so\nleak:libfreetype.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LiveInScratch();
    // Questions are answered from standard input: none here (answered No).
    if (!std::freopen("/dev/null", "r", stdin)) Fault("cli_fuzzer", "cannot read from /dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string made = MadeDrawing();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view drawing = made;
    if (const size_t nul = input.find('\0'); nul != std::string_view::npos) {
        drawing = input.substr(nul + 1);
        input = input.substr(0, nul);
    }
    std::vector<std::string> arguments;
    while (!input.empty()) {
        const size_t end = input.find('\n');
        const std::string_view argument = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        if (argument.size() > kMaxArgumentBytes || Refused(argument)) return 0;
        arguments.emplace_back(argument);
        if (arguments.size() > kMaxArguments) return 0;
    }

    ClearScratch();
    WriteWholeFile(ScratchFolder() / "d.jww", drawing);
    WriteWholeFile(ScratchFolder() / "\xE5\x9B\xB3\xE9\x9D\xA2.jww", drawing);  // 図面.jww
    const int status = RunCommandLine(arguments);
    std::fflush(stdout);
    if (status < 0 || status > 2) Fault("cli_fuzzer", "exit status " + std::to_string(status));
    return 0;
}

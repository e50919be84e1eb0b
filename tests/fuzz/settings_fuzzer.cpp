// Fuzz target of the settings file: the input is read as the program's
// settings file; the settings it gives, written and read back, must be the
// same settings, and writing those again must give the same bytes.
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/headless_window.h"

namespace {

struct Settings {
    TBounds bounds;
    std::string drawingFolder, prefix, suffix;
    bool inOrder = false;
    int waitLimit = 0;
    double previewShare = 0;
    std::string lastPrintSet;
    bool operator==(const Settings&) const = default;
};

Settings Of(const MainWindow& f) {
    return {f.Bounds(),
            f.DrawingFolder,
            f.PrefixEdit.Text(),
            f.SuffixEdit.Text(),
            f.InOrderCheck.Checked(),
            f.WaitLimitSeconds,
            f.PreviewSplitter.Share(),
            f.LastPrintSetName};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ClearScratch();
    const auto input = ScratchFolder() / "input.dat";
    const auto first = ScratchFolder() / "first.dat";
    const auto second = ScratchFolder() / "second.dat";
    WriteWholeFile(input, {reinterpret_cast<const char*>(data), size});

    HeadlessWindow read;
    read.form.LoadSettings(input.string());
    read.form.SaveSettings(first.string());
    HeadlessWindow again;
    again.form.LoadSettings(first.string());
    if (!(Of(again.form) == Of(read.form))) Fault("settings_fuzzer", "settings written and read back differ");
    again.form.SaveSettings(second.string());
    if (ReadWholeFile(first) != ReadWholeFile(second))
        Fault("settings_fuzzer", "the same settings were written as other bytes");
    return 0;
}

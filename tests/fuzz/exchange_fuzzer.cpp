// Fuzz target of Jw_cad's exchange file JWC_TEMP.TXT: the input is the file
// in the program's folder. The name the window takes from it is the rest of
// the first of its first ten lines that begins with "file=" (a line ends at
// LF, a CR before it is not part of it), or none; and the window starts up
// on it and closes without writing anything outside its folder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/headless_window.h"

namespace {

std::optional<std::string> NameIn(std::string_view file) {
    for (int n = 0; n < 10 && !file.empty(); ++n) {
        const size_t end = file.find('\n');
        std::string_view line = file.substr(0, end);
        file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.substr(0, 5) == "file=") return std::string(line.substr(5));
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LiveInScratch();
    ClearScratch();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    WriteWholeFile(ScratchFolder() / "JWC_TEMP.TXT", input);

    HeadlessWindow window;
    window.form.StartUp();
    std::string name;
    const bool found = window.form.ReadExchangeFile(name);
    const auto expected = NameIn(input);
    if (found != expected.has_value() || (expected && name != *expected))
        Fault("exchange_fuzzer", "the name taken from the exchange file is not its first file= line's");
    window.form.Close();
    return 0;
}

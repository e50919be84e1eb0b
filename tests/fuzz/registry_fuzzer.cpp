// Fuzz target of the headless backend's registry file (REGEDIT4 text): the
// input is read as the registry file; written and read back, it must give
// the same keys and values byte for byte. The window's reading of it runs
// too: Jw_cad's recent-file list read and written back leaves every value
// that was there as it was and makes none that was not, and the program
// taken from the open command is a part of that command.
#include <cstdint>
#include <string>

#include "app/open_command.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/headless_window.h"

namespace {
constexpr const char* kRecentFiles = "HKEY_CURRENT_USER\\SOFTWARE\\Jw_cad\\jw_win\\Recent File List";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ClearScratch();
    const auto input = ScratchFolder() / "input.reg";
    WriteWholeFile(input, {reinterpret_cast<const char*>(data), size});

    HeadlessRegistry read(input);
    if (!read.Load()) Fault("registry_fuzzer", "an existing registry file was not read");
    const std::string text = read.ToText();
    const auto written = ScratchFolder() / "written.reg";
    HeadlessRegistry copy(written);
    copy.FromText(text);
    if (!copy.Save()) Fault("registry_fuzzer", "the registry file could not be written");
    HeadlessRegistry back(written);
    if (!back.Load() || back.ToText() != text)
        Fault("registry_fuzzer", "the registry written and read back holds other keys or values");

    // The window on this registry: the recent-file list goes back as it came.
    HeadlessWindow window(input);
    std::optional<TRegistryValue> before[10];
    for (int n = 1; n <= 10; ++n) before[n - 1] = read.Get(kRecentFiles, "File" + std::to_string(n));
    window.form.ReadRecentFiles();
    window.form.WriteRecentFiles();
    for (int n = 1; n <= 10; ++n) {
        const auto after = window.backend.Registry.Get(kRecentFiles, "File" + std::to_string(n));
        if (after != before[n - 1])
            Fault("registry_fuzzer", "recent file " + std::to_string(n) + " changed on its way back");
    }
    std::string command;
    window.form.GetJwCadOpenCommand(command);
    const std::string program = ProgramOfCommand(command, [](const std::string& name) { return name.size() % 3 == 0; });
    if (command.find(program) == std::string::npos)
        Fault("registry_fuzzer", "the program is not a part of its open command");
    return 0;
}

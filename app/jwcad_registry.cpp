#include "app/jwcad_registry.h"

namespace {
constexpr char kOpenCommandKey[] = "Jwwin.Document\\shell\\open\\command";
constexpr char kJwCadKey[] = "SOFTWARE\\Jw_cad\\jw_win\\";
constexpr char kRecentFileList[] = "Recent File List";

std::string RecentFileName(int n) { return "File" + std::to_string(n); }
}  // namespace

std::string JwCadOpenCommand(IRegistry& registry, IShell& shell) {
    std::string command;
    auto key = registry.OpenKey(TRegistryRoot::ClassesRoot, kOpenCommandKey, false);
    if (!key) return command;
    if (const auto value = key->Read({}, {})) {
        if (const auto text = value->AsSjis()) command = *text;
        // An expandable text (%ProgramFiles%\...) is used as Windows would.
        else if (const auto expandable = value->AsExpandableSjis())
            command = shell.ExpandEnvironment(*expandable);
    }
    return command;
}

// Jw_cad's list is written back as it was read: only the entries that
// existed, byte for byte. A PC without Jw_cad's key never gets one, and an
// entry that was missing stays missing.
TRecentFiles ReadRecentFiles(IRegistry& registry) {
    TRecentFiles files;
    files.fill(std::nullopt);
    auto key = registry.OpenKey(TRegistryRoot::CurrentUser, kJwCadKey, false);
    if (!key) return files;
    for (int n = 1; n <= 10; ++n) files[n - 1] = key->Read(kRecentFileList, RecentFileName(n));
    return files;
}

void WriteRecentFiles(IRegistry& registry, const TRecentFiles& files) {
    auto key = registry.OpenKey(TRegistryRoot::CurrentUser, kJwCadKey, false);
    if (!key) return;
    for (int n = 1; n <= 10; ++n) {
        const auto& value = files[n - 1];
        if (value && !key->Write(kRecentFileList, RecentFileName(n), *value)) return;
    }
}

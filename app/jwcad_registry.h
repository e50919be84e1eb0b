// What the program reads of Jw_cad's registry entries: the command that
// opens a drawing (the program it starts to print), and the list of recent
// files, which closing writes back as it was read: only the entries that
// existed, byte for byte. A PC without Jw_cad's key never gets one, and an
// entry that was missing stays missing.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "toolkit/services.h"

// Entries 1..10 in the registry's own form; element n - 1 holds entry n,
// nullopt when it was missing.
using TRecentFiles = std::array<std::optional<TRegistryValue>, 10>;

// Jw_cad's registered open command (Shift_JIS; an expandable one expanded as
// Windows would); empty when there is none.
std::string JwCadOpenCommand(IRegistry& registry, IShell& shell);

TRecentFiles ReadRecentFiles(IRegistry& registry);
void WriteRecentFiles(IRegistry& registry, const TRecentFiles& files);

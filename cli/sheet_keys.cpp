#include "cli/sheet_keys.h"

#include "cli/args.h"
#include "cli/printer_options.h"
#include "common/sjis.h"

std::set<std::string> ChosenSheetKeys(const std::string& option, const std::function<bool(const std::string&)>& known) {
    std::set<std::string> wanted;
    for (const auto& key : SplitCommas(option)) {
        const auto sjis = Utf8ToSjis(key);
        if (!sjis) throw CliError(kExitError, "--sheets: cannot be written in Shift_JIS");
        wanted.insert(*sjis);
    }
    for (const auto& key : wanted)
        if (!known(key)) throw CliError(kExitError, "--sheets: no sheet " + SjisToUtf8Lossy(key));
    return wanted;
}

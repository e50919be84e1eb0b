/*
 * Turns the text of --sheets into a choice of sheets, as keys or as places in a list. Both
 * functions split it at commas and compare in Shift_JIS, so each item is converted first. The
 * first item that fails throws, and no partial choice is returned.
 */
#include "cli/sheet_keys.h"

#include "app/file_names.h"
#include "cli/args.h"
#include "common/text_filters.h"
#include "cli/printer_options.h"
#include "common/sjis.h"

std::set<std::string> ChosenSheetKeys(const std::string& option, const std::function<bool(const std::string&)>& known) {
    std::set<std::string> wanted;
    for (const auto& key : SplitCommas(option)) {
        const auto sjis = Utf8ToSjis(key);
        if (!sjis) throw CliError(kExitError, "--sheets: cannot be written in Shift_JIS");
        wanted.insert(*sjis);
    }
    // Starts only after all items are converted, so a text without a Shift_JIS form is reported
    // ahead of an unknown key.
    for (const auto& key : wanted)
        if (!known(key)) throw CliError(kExitError, "--sheets: no sheet " + SjisToUtf8Lossy(key));
    return wanted;
}

namespace {
// Does NAME name the drawing: its file name, with or without its extension
// (ASCII letters in any case, as Windows compares names)?
bool NamesDrawing(const std::string& name, const TPrintSheet& sheet) {
    const std::string file = DrawingShortName(*sheet.Drawing);
    // Cuts the extension's length off the end; with an empty extension, stem and file are the
    // same.
    const std::string stem = file.substr(0, file.size() - ExtractFileExt(file).size());
    const std::string wanted = LowerCaseSjis(name);
    return wanted == LowerCaseSjis(file) || wanted == LowerCaseSjis(stem);
}
}  // namespace

std::vector<int> ChosenSetSheets(const std::string& option, const std::vector<TPrintSheet>& sheets) {
    // One flag per sheet: naming a sheet twice chooses it once, and the result follows the list,
    // whatever the order of the items.
    std::vector<bool> chosen(sheets.size(), false);
    for (const auto& item : SplitCommas(option)) {
        const auto sjis = Utf8ToSjis(item);
        if (!sjis) throw CliError(kExitError, "--sheets: cannot be written in Shift_JIS");
        // A key never holds ":", so the last one parts the drawing from the key.
        const size_t colon = sjis->rfind(':');
        // "plan:A" gives key "A" and drawing "plan"; a plain "A" leaves the drawing open and
        // matches in all of them.
        const std::string key = colon == std::string::npos ? *sjis : sjis->substr(colon + 1);
        const std::optional<std::string> drawing =
            colon == std::string::npos ? std::nullopt : std::optional<std::string>(sjis->substr(0, colon));
        // Counted per item, so an item whose sheets were already chosen by an earlier one is still
        // accepted.
        bool found = false;
        for (size_t i = 0; i < sheets.size(); ++i) {
            if (sheets[i].Key() != key || (drawing && !NamesDrawing(*drawing, sheets[i]))) continue;
            chosen[i] = found = true;
        }
        if (!found) throw CliError(kExitError, "--sheets: no sheet " + item);
    }
    std::vector<int> indexes;
    for (size_t i = 0; i < chosen.size(); ++i)
        if (chosen[i]) indexes.push_back(static_cast<int>(i));
    return indexes;
}

/*
 * Lets a print set file stand in for the drawings on the command line. TakeSet reads the set and
 * fills parsed.Positional, so it has to run before the drawings are taken from there;
 * SetChosenSheets later matches the set's keys against the sheets of those drawings. Both report
 * trouble on standard error and note it in Partial.
 */
#include "cli/set_input.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "cli/args.h"
#include "common/sjis.h"

std::optional<GivenSet> TakeSet(ParsedArgs& parsed) {
    const std::string* arg = parsed.Get("set");
    if (!arg) return std::nullopt;
    if (!parsed.Positional.empty()) throw CliError(kExitError, "--set takes the place of FILE: give one or the other");
    GivenSet given{*arg, {}, false};
    const TSetRead read = ReadPrintSet(ArgPath(*arg));
    // Printed before the check of Read, so that a file that fails altogether still has its reasons
    // shown.
    for (const auto& problem : read.Problems)
        std::fprintf(stderr, "mulsheet: %s: %s\n", arg->c_str(), SjisToUtf8Lossy(SetProblemMessage(problem)).c_str());
    if (!read.Read) throw CliError(kExitError, *arg + ": not read as a print set");
    given.Set = read.Set;
    given.Partial = !read.Problems.empty();
    for (const auto& drawing : given.Set.Drawings) {
        const auto path = SjisToPath(drawing.Path);
        std::error_code error;
        // The error_code form does not throw: a path that cannot be examined counts as missing,
        // like one without a usable form.
        if (!path || !std::filesystem::is_regular_file(*path, error)) {
            std::fprintf(stderr, "mulsheet: %s: %s: not there; the set goes on without it\n", arg->c_str(),
                         SjisToUtf8Lossy(drawing.Path).c_str());
            given.Partial = true;
            continue;
        }
        // A changed drawing is only mentioned; it is still used and does not make the set Partial.
        if (drawing.Stamp && StampOf(*path) != drawing.Stamp)
            std::fprintf(stderr, "mulsheet: %s: %s: changed since the set was saved\n", arg->c_str(),
                         SjisToUtf8Lossy(drawing.Path).c_str());
        parsed.Positional.push_back(path->string());
    }
    // Positional was empty on entry, so empty here means that no drawing was found.
    if (parsed.Positional.empty()) throw CliError(kExitError, *arg + ": no drawing of the set is there");
    return given;
}

std::vector<int> SetChosenSheets(GivenSet& set, const std::vector<TPrintSheet>& sheets) {
    std::vector<int> chosen;
    for (const auto& drawing : set.Set.Drawings) {
        const auto path = SjisToPath(drawing.Path);
        for (const auto& key : drawing.Keys) {
            bool found = false;
            // Runs on after a match, so a key picks up each sheet that fits.
            for (size_t i = 0; i < sheets.size(); ++i) {
                const auto sheetPath = SjisToPath(sheets[i].DrawingPath());
                if (sheets[i].Key() != key || !path || !sheetPath) continue;
                std::error_code error;
                // Equal paths spare the file system a question. Otherwise equivalent() recognises
                // one file under two spellings, and an error counts as a different file.
                if (*sheetPath != *path && !std::filesystem::equivalent(*sheetPath, *path, error)) continue;
                chosen.push_back(static_cast<int>(i));
                found = true;
            }
            // A drawing that is missing was said already.
            std::error_code error;
            if (!found && path && std::filesystem::is_regular_file(*path, error)) {
                std::fprintf(stderr, "mulsheet: %s: %s: no sheet %s any more\n", set.Arg.c_str(),
                             SjisToUtf8Lossy(drawing.Path).c_str(), SjisToUtf8Lossy(key).c_str());
                set.Partial = true;
            }
        }
    }
    // Puts the places in the order of the sheets, not of the set, and brings repeats together for
    // unique: 3, 1, 3 becomes 1, 3.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

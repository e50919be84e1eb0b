// --set FILE: a print set file in place of the drawings of a command.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/print_set_file.h"
#include "app/print_sheet.h"

struct ParsedArgs;

struct GivenSet {
    std::string Arg;  // the set file as given
    TPrintSet Set;    // as read: whole paths, Shift_JIS
    // The file had problems, or a drawing it names is missing: the command
    // goes on with the rest and ends with status 1.
    bool Partial = false;
};

// With --set FILE: the set read, and the drawings it names that are there
// put in parsed.Positional in its order (FILE arguments beside --set end
// the command with status 2). Every problem of the file and every drawing
// missing is said on standard error; a file that cannot be read as a set,
// or a set without a drawing that is there, ends the command with status 2.
// nullopt without --set.
std::optional<GivenSet> TakeSet(ParsedArgs& parsed);

// The places in `sheets` of the sheets the set chose, each in its own
// drawing, in their order; a key the drawing no longer has is said on
// standard error (and makes the set Partial), never guessed.
std::vector<int> SetChosenSheets(GivenSet& set, const std::vector<TPrintSheet>& sheets);

// The --set option's help line.
#define MULSHEET_SET_OPTION_HELP                                                        \
    "  --set SETFILE        the drawings of a print set file (in its order) in place\n" \
    "                       of FILE...; its chosen sheets and way of printing too\n"

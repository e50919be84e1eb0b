/*
 * Checks that a command's input exists and is a drawing, and turns its path into the Shift_JIS
 * name used for the document.
 */
#include "cli/drawing_input.h"

#include <system_error>

#include "cli/args.h"
#include "common/sjis.h"
#include "drawing/jwwunit.h"

void RequireDrawingFile(const TJwwData& drawing, const std::string& arg, const std::filesystem::path& file) {
    std::error_code error;
    // exists() gives false both for a missing file and for a failed query; only the failure sets
    // error, and its text then replaces "no such file".
    if (!std::filesystem::exists(file, error))
        throw CliError(kExitError, arg + ": " + (error ? error.message() : "no such file"));
    if (!drawing.IsJwwFile(file)) throw CliError(kExitError, arg + ": not a Jw_cad drawing file, or cannot be read");
}

std::string DrawingName(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(file, error);
    if (error) full = file;
    // A path Shift_JIS cannot write keeps at least its file name where it can.
    auto sjis = PathToSjis(full.lexically_normal());
    if (!sjis) sjis = PathToSjis(file.filename());
    return sjis.value_or(std::string());
}

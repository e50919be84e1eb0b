#include "cli/drawing_input.h"

#include <system_error>

#include "cli/args.h"
#include "common/sjis.h"
#include "drawing/jwwunit.h"

void RequireDrawingFile(const TJwwData& Drawing, const std::string& Arg,
                        const std::filesystem::path& File) {
    std::error_code Error;
    if (!std::filesystem::exists(File, Error))
        throw CliError(kExitError, Arg + ": " + (Error ? Error.message() : "no such file"));
    if (!Drawing.IsJwwFile(File))
        throw CliError(kExitError, Arg + ": not a Jw_cad drawing file, or cannot be read");
}

PrintFacts DrawingPrintFacts(const std::filesystem::path& File) {
    std::error_code Error;
    std::filesystem::path Full = std::filesystem::absolute(File, Error);
    if (Error) Full = File;
    // A path Shift_JIS cannot write keeps at least its file name where it can.
    auto Sjis = PathToSjis(Full.lexically_normal());
    if (!Sjis) Sjis = PathToSjis(File.filename());
    return PrintFactsOf(Sjis.value_or(std::string()), File);
}

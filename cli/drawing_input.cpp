#include "cli/drawing_input.h"

#include <system_error>

#include "cli/args.h"
#include "drawing/jwwunit.h"

void RequireDrawingFile(const TJwwData& Drawing, const std::string& Arg,
                        const std::filesystem::path& File) {
    std::error_code Error;
    if (!std::filesystem::exists(File, Error))
        throw CliError(kExitError, Arg + ": " + (Error ? Error.message() : "no such file"));
    if (!Drawing.IsJwwFile(File))
        throw CliError(kExitError, Arg + ": not a Jw_cad drawing file, or cannot be read");
}

// mulsheet save IN OUT [--version N]
// Reads a drawing and writes it again, in its own version or in version N.

#include <cstdio>
#include <optional>
#include <system_error>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/drawing_input.h"
#include "cli/image_folder.h"
#include "drawing/jwwunit.h"

namespace {

constexpr OptionDef kSaveOptions[] = {
    {"version", true},
};

// The version to write. Older versions cannot hold a drawing that reads back.
int32_t ParseVersion(const std::string& text) {
    const auto version = WholeNumberOf(text);
    if (!version || *version < kMinReadableVersion)
        throw CliError(kExitError, "--version: '" + text + "' is not a whole number of at least " +
                                       std::to_string(kMinReadableVersion));
    return *version;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

void Message(const std::string& text) { std::fprintf(stderr, "mulsheet: %s\n", text.c_str()); }

int RunSave(const std::vector<std::string>& args) {
    const ParsedArgs parsed = ParseArgs(args, kSaveOptions);
    if (parsed.Help) {
        PrintCommandHelp(SaveCommand);
        return kExitOk;
    }
    RequirePositional(parsed, {"IN", "OUT"});
    std::optional<int32_t> version;
    if (const std::string* text = parsed.Get("version")) version = ParseVersion(*text);
    const std::string& inArg = parsed.Positional[0];
    const std::string& outArg = parsed.Positional[1];
    const std::filesystem::path in = ArgPath(inArg);
    const std::filesystem::path out = ArgPath(outArg);

    TJwwData drawing;
    RequireDrawingFile(drawing, inArg, in);
    // The writer embeds the images again from the folder the reader extracted them to.
    const ImageFolderScope images(std::nullopt);
    const bool loaded = drawing.LoadFromFile(in, images.LoadOptions());

    const int32_t target = version.value_or(drawing.Header.Version);
    if (target < kMinReadableVersion) {
        Message(inArg + ": a drawing of version " + std::to_string(target) +
                " cannot be written; nothing written (give --version)");
        return kExitPartial;
    }
    // A drawing read in part would replace the only whole copy of itself.
    if (!loaded && SameFile(in, out)) {
        Message(inArg + ": read with errors; not overwritten");
        return kExitPartial;
    }
    if (!drawing.SaveToFile(out, target)) {
        Message(outArg + ": cannot write the drawing");
        return kExitPartial;
    }
    if (!loaded) {
        Message(inArg + ": read with errors; " + outArg + " holds what was read");
        return kExitPartial;
    }
    return kExitOk;
}

}  // namespace

const CliCommand SaveCommand{
    "save",
    "IN OUT [--version N]",
    "read a drawing and write it again",
    "  --version N  format version to write (at least 220; default: the version read)\n"
    "OUT may be IN: the drawing is written to a temporary file and renamed into place.\n"
    "Exit status: 0 written whole, 1 read in part or not written, 2 no drawing or bad\n"
    "arguments.\n",
    RunSave,
};

// mulsheet save IN OUT [--version N]
// Reads a drawing and writes it again, in its own version or in version N.

#include <charconv>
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
int32_t ParseVersion(const std::string& Text) {
    int32_t Version = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Version);
    if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() ||
        Version < kMinReadableVersion)
        throw CliError(kExitError, "--version: '" + Text + "' is not a whole number of at least " +
                                       std::to_string(kMinReadableVersion));
    return Version;
}

bool SameFile(const std::filesystem::path& A, const std::filesystem::path& B) {
    std::error_code Error;
    return std::filesystem::equivalent(A, B, Error);
}

void Message(const std::string& Text) { std::fprintf(stderr, "mulsheet: %s\n", Text.c_str()); }

int RunSave(const std::vector<std::string>& Args) {
    const ParsedArgs Parsed = ParseArgs(Args, kSaveOptions);
    if (Parsed.Help) {
        PrintCommandHelp(SaveCommand);
        return kExitOk;
    }
    RequirePositional(Parsed, {"IN", "OUT"});
    std::optional<int32_t> Version;
    if (const std::string* Text = Parsed.Get("version")) Version = ParseVersion(*Text);
    const std::string& InArg = Parsed.Positional[0];
    const std::string& OutArg = Parsed.Positional[1];
    const std::filesystem::path In = ArgPath(InArg);
    const std::filesystem::path Out = ArgPath(OutArg);

    TJwwData Drawing;
    RequireDrawingFile(Drawing, InArg, In);
    // The writer embeds the images again from the folder the reader extracted them to.
    const ImageFolderScope Images(std::nullopt);
    const bool Loaded = Drawing.LoadFromFile(In, Images.LoadOptions());

    const int32_t Target = Version.value_or(Drawing.Header.Version);
    if (Target < kMinReadableVersion) {
        Message(InArg + ": a drawing of version " + std::to_string(Target) +
                " cannot be written; nothing written (give --version)");
        return kExitPartial;
    }
    // A drawing read in part would replace the only whole copy of itself.
    if (!Loaded && SameFile(In, Out)) {
        Message(InArg + ": read with errors; not overwritten");
        return kExitPartial;
    }
    if (!Drawing.SaveToFile(Out, Target)) {
        Message(OutArg + ": cannot write the drawing");
        return kExitPartial;
    }
    if (!Loaded) {
        Message(InArg + ": read with errors; " + OutArg + " holds what was read");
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

// mulsheet info FILE [--entities] [--image-folder DIR]
// Prints the drawing as read, as one JSON object on standard output.

#include <cstdio>
#include <optional>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/drawing_input.h"
#include "cli/image_folder.h"
#include "cli/info_json.h"
#include "cli/json_writer.h"
#include "drawing/jwwunit.h"

namespace {

constexpr OptionDef kInfoOptions[] = {
    {"entities", false},
    {"image-folder", true},
};

int RunInfo(const std::vector<std::string>& Args) {
    const ParsedArgs Parsed = ParseArgs(Args, kInfoOptions);
    if (Parsed.Help) {
        PrintCommandHelp(InfoCommand);
        return kExitOk;
    }
    RequirePositional(Parsed, {"FILE"});
    const std::string& Arg = Parsed.Positional[0];
    const std::filesystem::path File = ArgPath(Arg);
    std::optional<std::filesystem::path> Folder;
    if (const std::string* Dir = Parsed.Get("image-folder")) {
        if (Dir->empty()) throw CliError(kExitError, "option --image-folder needs a folder");
        Folder = ArgPath(*Dir);
    }

    TJwwData Drawing;
    RequireDrawingFile(Drawing, Arg, File);
    const ImageFolderScope Images(Folder);
    const bool Loaded = Drawing.LoadFromFile(File, Images.LoadOptions());

    JsonWriter W(stdout);
    W.BeginObject();
    W.StringField("file", Arg);
    W.Field("isJwwFile", true);  // anything else has ended the command above
    W.Field("loaded", Loaded);
    WriteLoadFailureJson(W, Drawing.LoadFailure);
    WriteDrawingJson(W, Drawing, Parsed.Has("entities"));
    W.EndObject();
    if (!W.Flush()) throw CliError(kExitError, "cannot write to standard output");

    bool Kept = false;
    for (const TBindImageType& Image : Drawing.Images.Entries) {
        if (!Image.NameTaken) continue;
        std::fprintf(stderr, "mulsheet: %s: another file of that name is there; the image was not extracted\n",
                     Drawing.Images.FilePath(Image.Name).string().c_str());
        Kept = true;
    }
    if (!Loaded) {
        std::fprintf(stderr, "mulsheet: %s: %s; printed what was read\n", Arg.c_str(),
                     LoadFailureText(Drawing.LoadFailure).c_str());
        return kExitPartial;
    }
    return Kept ? kExitPartial : kExitOk;
}

}  // namespace

const CliCommand InfoCommand{
    "info",
    "FILE [--entities] [--image-folder DIR]",
    "print a drawing as JSON",
    "  --entities          also print the entities, block definitions and block tree\n"
    "  --image-folder DIR  extract the embedded images into DIR and keep them\n"
    "                      (default: a temporary folder, removed at the end); a file\n"
    "                      already in DIR is never replaced: an image whose name it\n"
    "                      has is not extracted, unless the file holds its very bytes\n"
    "Exit status: 0 read whole, 1 read in part or an image not extracted for a file\n"
    "in its way, 2 no drawing or bad arguments.\n",
    RunInfo,
};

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

// Reads one drawing and prints it as one JSON object, even when just part of it could be read.
// RunInfo first makes sure the file is a drawing, so a wrong file ends the command before any JSON
// appears. It then loads, writes and flushes the object, and reports images not extracted and load
// failures on standard error, apart from the JSON.
constexpr OptionDef kInfoOptions[] = {
    {"entities", false},
    {"image-folder", true},
};

int RunInfo(const std::vector<std::string>& args) {
    const ParsedArgs parsed = ParseArgs(args, kInfoOptions);
    if (parsed.Help) {
        PrintCommandHelp(InfoCommand);
        return kExitOk;
    }
    RequirePositional(parsed, {"FILE"});
    const std::string& arg = parsed.Positional[0];
    const std::filesystem::path file = ArgPath(arg);
    std::optional<std::filesystem::path> folder;
    if (const std::string* dir = parsed.Get("image-folder")) {
        // An empty folder is refused here, because it would otherwise be taken as a path.
        if (dir->empty()) throw CliError(kExitError, "option --image-folder needs a folder");
        folder = ArgPath(*dir);
    }

    TJwwData drawing;
    RequireDrawingFile(drawing, arg, file);
    // Stays alive to the end of the command, past the messages below that name files in its
    // folder.
    const ImageFolderScope images(folder);
    const bool loaded = drawing.LoadFromFile(file, images.LoadOptions());

    JsonWriter w(stdout);
    w.BeginObject();
    w.StringField("file", arg);
    w.Field("isJwwFile", true);  // anything else has ended the command above
    w.Field("loaded", loaded);
    WriteLoadFailureJson(w, drawing.LoadFailure);
    WriteDrawingJson(w, drawing, parsed.Has("entities"));
    w.EndObject();
    // Without the object the command has no result, so this is kExitError and not the kExitPartial
    // of a partial read.
    if (!w.Flush()) throw CliError(kExitError, "cannot write to standard output");

    // Remembered instead of returned at once, so that each held-back image is named and a load
    // failure is still reported after them.
    bool kept = false;
    for (const TBindImageType& image : drawing.Images.Entries) {
        if (!image.NameTaken) continue;
        std::fprintf(stderr, "mulsheet: %s: another file of that name is there; the image was not extracted\n",
                     drawing.Images.FilePath(image.Name).string().c_str());
        kept = true;
    }
    if (!loaded) {
        std::fprintf(stderr, "mulsheet: %s: %s; printed what was read\n", arg.c_str(),
                     LoadFailureText(drawing.LoadFailure).c_str());
        return kExitPartial;
    }
    return kept ? kExitPartial : kExitOk;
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

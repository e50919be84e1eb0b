#include "cli/image_folder.h"

#include <cstdio>
#include <random>
#include <system_error>

#include "cli/args.h"

namespace fs = std::filesystem;

namespace {

// A new folder with an unguessable name under the temporary folder, readable
// only by its owner.
fs::path MakePrivateFolder() {
    std::error_code Error;
    const fs::path Base = fs::temp_directory_path(Error);
    if (Error) throw CliError(kExitError, "no temporary folder: " + Error.message());
    std::random_device Seed;
    std::mt19937_64 Random((static_cast<uint64_t>(Seed()) << 32) ^ Seed());
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        char Name[32];
        std::snprintf(Name, sizeof Name, "mulsheet-%016llx",
                      static_cast<unsigned long long>(Random()));
        const fs::path Folder = Base / Name;
        if (fs::create_directory(Folder, Error)) {
            // Restrict before anything is written into it; not every file system can.
            fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::replace, Error);
            return Folder;
        }
        if (Error) break;  // anything but "exists already" will not go away by retrying
    }
    throw CliError(kExitError, "cannot create a folder in " + Base.string() +
                                   (Error ? ": " + Error.message() : std::string()));
}

}  // namespace

ImageFolderScope::ImageFolderScope(const std::optional<fs::path>& Dir) {
    if (Dir) {
        std::error_code Error;
        fs::create_directories(*Dir, Error);
        if (Error || !fs::is_directory(*Dir, Error))
            throw CliError(kExitError, "cannot create the image folder " + Dir->string() +
                                           (Error ? ": " + Error.message() : std::string()));
        Folder_ = *Dir;
        // The user's folder: files already there are theirs.
        Options_.KeepExistingImageFiles = true;
    } else {
        Folder_ = MakePrivateFolder();
        Private_ = true;
    }
    // With a trailing separator: image files are named by appending to it.
    Options_.ImageFolder = Folder_ / "";
}

ImageFolderScope::~ImageFolderScope() {
    if (Private_) {
        std::error_code Error;
        fs::remove_all(Folder_, Error);
    }
}

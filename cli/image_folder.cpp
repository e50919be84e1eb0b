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
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) throw CliError(kExitError, "no temporary folder: " + error.message());
    std::random_device seed;
    std::mt19937_64 random((static_cast<uint64_t>(seed()) << 32) ^ seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "mulsheet-%016llx", static_cast<unsigned long long>(random()));
        const fs::path folder = base / name;
        if (fs::create_directory(folder, error)) {
            // Restrict before anything is written into it; not every file system can.
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
            return folder;
        }
        if (error) break;  // anything but "exists already" will not go away by retrying
    }
    throw CliError(kExitError,
                   "cannot create a folder in " + base.string() + (error ? ": " + error.message() : std::string()));
}

}  // namespace

ImageFolderScope::ImageFolderScope(const std::optional<fs::path>& dir) {
    if (dir) {
        std::error_code error;
        fs::create_directories(*dir, error);
        if (error || !fs::is_directory(*dir, error))
            throw CliError(kExitError, "cannot create the image folder " + dir->string() +
                                           (error ? ": " + error.message() : std::string()));
        Folder_ = *dir;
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
        std::error_code error;
        fs::remove_all(Folder_, error);
    }
}

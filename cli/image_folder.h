// The folder that a drawing's embedded images are extracted into while a
// command runs, and the load options that put them there.
#pragma once

#include <filesystem>
#include <optional>

#include "drawing/bound_images.h"

class ImageFolderScope {
public:
    // With Dir: that folder, created when missing and kept afterwards; a
    // file already in it is never replaced (KeepExistingImageFiles).
    // Without: a new private folder under the system's temporary folder,
    // removed with everything in it when the scope ends.
    // Throws CliError when the folder cannot be made.
    explicit ImageFolderScope(const std::optional<std::filesystem::path>& Dir);
    ~ImageFolderScope();
    ImageFolderScope(const ImageFolderScope&) = delete;
    ImageFolderScope& operator=(const ImageFolderScope&) = delete;

    const std::filesystem::path& Folder() const { return Folder_; }
    // For loading a drawing whose images go into the folder.
    const TJwwLoadOptions& LoadOptions() const { return Options_; }

private:
    std::filesystem::path Folder_;
    TJwwLoadOptions Options_;
    bool Private_ = false;
};

// The images a drawing carries: its image table, the folder their files were
// extracted into, and where a load puts them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct TBindImageType {
    std::string Name;  // file name as stored (Shift_JIS)
    int32_t Size = 0;  // data bytes as stored
    bool EmbedMark = false;
    // Not extracted: another file of its name was in the image folder and
    // was kept (see TJwwLoadOptions::KeepExistingImageFiles). That file is
    // never the image's.
    bool NameTaken = false;
};

// How a load treats the drawing's embedded images.
struct TJwwLoadOptions {
    // Folder the images are extracted into. Empty: none is extracted (a
    // library user that did not ask for images gets no files anywhere).
    std::filesystem::path ImageFolder;
    // When set, reading never replaces a file in ImageFolder: an image whose
    // name is taken there by a file with other bytes is not extracted and is
    // marked NameTaken (a file with the same bytes counts as extracted). Off
    // for a folder that holds only the program's own files.
    bool KeepExistingImageFiles = false;
};

// The image table of one drawing. Its files live in Folder, where the load
// extracted them; a save embeds them again from there.
struct TJwwImages {
    std::vector<TBindImageType> Entries;
    std::filesystem::path Folder;

    void Clear();
    // Folder + name, or an empty path when there is no folder, the name is
    // not plain or it cannot be represented in the file system.
    std::filesystem::path FilePath(const std::string& name) const;
    // The file an image was extracted into: FilePath of its name, or an
    // empty path when its name was taken by another file.
    std::filesystem::path ExtractedFile(const TBindImageType& image) const;
    // The picture file a text's image reference names, as a written copy
    // carries it: the first listed image whose name begins with the
    // reference, letters' case aside (empty when none).
    std::filesystem::path CarriedFile(std::string_view reference) const;
    // Deletes the extracted file of every entry with a plain name (never a
    // file that took an image's name); failures are ignored.
    void DeleteFiles() const;
};

// True for a name that may become a file inside the image folder: not empty,
// not "." or "..", and without "\", "/" or ":" (examined by Shift_JIS
// characters).
bool IsPlainImageName(const std::string& name);

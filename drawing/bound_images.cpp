// A drawing's image table, the image files extracted from it and their
// embedding into written copies.
#include <string_view>
#include <system_error>

#include "common/number_text.h"
#include "common/text_filters.h"
#include "common/sjis.h"
#include "drawing/entity_classes.h"
#include "drawing/jwwstream.h"
#include "drawing/jwwunit.h"

// Leaves the extracted files on disk. DeleteFiles finds them through Entries and Folder, so it has
// to run before this.
void TJwwImages::Clear() {
    Entries.clear();
    Folder.clear();
}

bool IsPlainImageName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The second byte of a pair is never a separator.
    for (size_t i = 0; i < name.size(); i += SjisCharSize(name, i)) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (!LeadByte(c) && (c == '\\' || c == '/' || c == ':')) return false;
    }
    return true;
}

std::filesystem::path TJwwImages::FilePath(const std::string& name) const {
    // Without a folder nothing is extracted (a library user that did not ask
    // for images gets no files in its working folder).
    if (Folder.empty() || !IsPlainImageName(name)) return {};
    const auto file = SjisToPath(name);
    if (!file) return {};
    return Folder / *file;
}

std::filesystem::path TJwwImages::ExtractedFile(const TBindImageType& image) const {
    if (image.NameTaken) return {};
    return FilePath(image.Name);
}

std::filesystem::path TJwwImages::CarriedFile(std::string_view reference) const {
    const std::string upper = UpperCaseSjis(reference);
    // An empty reference is a prefix of every name and would pick the first image.
    if (upper.empty()) return {};
    // The first match ends the search even when its name was taken: the result is then empty, not
    // a later image's file. MarkReferencedImage matches by the same rule, so the two must change
    // together.
    for (const auto& image : Entries)
        if (UpperCaseSjis(image.Name).compare(0, upper.size(), upper) == 0) return ExtractedFile(image);
    return {};
}

void TJwwImages::DeleteFiles() const {
    for (const auto& image : Entries) {
        const auto path = ExtractedFile(image);
        if (path.empty()) continue;
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
}

namespace {

// Compared byte for byte, so the case of its letters counts, unlike in the name that follows it.
constexpr std::string_view kImageTextPrefix = "^@BM%temp%";

// Marks the first listed image whose name begins with the text's reference.
void MarkReferencedImage(const std::string& text, const std::vector<std::string>& upperNames,
                         std::vector<TBindImageType>& images) {
    if (text.size() < kImageTextPrefix.size() + 1 ||
        std::string_view(text).substr(0, kImageTextPrefix.size()) != kImageTextPrefix)
        return;
    // A comma (0x2C) is never the second byte of a double-byte character, so a plain byte search
    // is enough. "^@BM%temp%plan.bmp,100" yields the reference "PLAN.BMP"; a text without a comma,
    // or with nothing before it, marks no image.
    const auto comma = text.find(',', kImageTextPrefix.size());
    if (comma == std::string::npos || comma == kImageTextPrefix.size()) return;
    const auto reference =
        UpperCaseSjis(std::string_view(text).substr(kImageTextPrefix.size(), comma - kImageTextPrefix.size()));
    for (size_t i = 0; i < upperNames.size(); ++i) {
        if (upperNames[i].compare(0, reference.size(), reference) == 0) {
            images[i].EmbedMark = true;
            return;
        }
    }
}

void MarkTexts(const TEntJwwEntityList& list, const std::vector<std::string>& upperNames,
               std::vector<TBindImageType>& images) {
    for (const auto& item : list.EntityOrder) {
        if (item.Kind != KindText || item.Index < 0 || static_cast<size_t>(item.Index) >= list.Texts.size()) continue;
        MarkReferencedImage(list.Texts[item.Index].Text, upperNames, images);
    }
}

}  // namespace

// Works in three passes, because the count precedes the entries in the stream: mark the images
// that texts refer to, unmark those without a file, then write the rest.
void TJwwData::WriteBoundImages(TJwwStream& File) {
    auto& images = Images.Entries;
    std::vector<std::string> upperNames;
    upperNames.reserve(images.size());
    for (auto& image : images) {
        // Marks left by an earlier save must not carry over. upperNames stays parallel to images,
        // since MarkReferencedImage uses one index for both.
        image.EmbedMark = false;
        upperNames.push_back(UpperCaseSjis(image.Name));
    }
    if (!images.empty()) {
        MarkTexts(*this, upperNames, images);
        for (const auto& def : BlockDefs) MarkTexts(def, upperNames, images);
    }

    int32_t count = 0;
    for (auto& image : images) {
        if (!image.EmbedMark) continue;
        const auto path = Images.ExtractedFile(image);
        std::error_code error;
        // The error_code form makes a failed lookup count as no file instead of throwing.
        // Unmarking such an image keeps the count equal to the entries written below.
        if (!path.empty() && std::filesystem::is_regular_file(path, error)) {
            ++count;
        } else {
            image.EmbedMark = false;
        }
    }
    File.WriteValue(count);

    char block[kImageBlockSize];
    for (const auto& image : images) {
        if (!image.EmbedMark) continue;
        WriteString(File, image.Name);
        TJwwStream source(Images.ExtractedFile(image), TJwwStream::Mode::Read);
        // The size field is a signed 32-bit value. A larger length would turn negative, and
        // ReadImages takes a size of zero or less to mean that no data follows.
        if (source.Remaining() > INT32_MAX) File.Fail("image file larger than 2 GB");
        // The size is the file's present length, not the stored image.Size, so a file changed
        // since the load is embedded as it is now.
        File.WriteValue(static_cast<int32_t>(source.Remaining()));
        // The size is already written: data that the file then fails to
        // deliver in full fails the save rather than leave a wrong size.
        for (uint64_t left = source.Remaining(); left > 0;) {
            // The last block may be short: 5000 bytes go out as 2048, 2048 and 904.
            const size_t take = static_cast<size_t>(std::min<uint64_t>(left, sizeof block));
            source.Read(block, take);
            File.Write(block, take);
            left -= take;
        }
    }
}

// The drawing object's life cycle and its load and save drivers.
#include "drawing/jwwunit.h"

#include <cstring>
#include <optional>
#include <system_error>

#include "common/replace_file.h"
#include "drawing/jwwstream.h"

namespace {
constexpr char kSignature[] = "JwwData.";
constexpr size_t kSignatureSize = 8;
}  // namespace

TJwwData::TJwwData() { Clear(); }

TJwwData::~TJwwData() { ClearAll(); }

void TJwwData::Clear() {
    LayerGroups.clear();
    Layers.clear();
    Pens.clear();
    LineTypes.clear();
    RandomLines.clear();
    DoubleLineTypes.clear();
    ColorsEx.clear();
    LineTypesEx.clear();
    TextKinds.clear();
    ClearEntities();
    BlockDefs.clear();
    BlockDefCount = 0;
    BlockTree.clear();
    BlockTreeCount = 0;
    UsedBlockDefCount = 0;
    Images.Clear();
    LoadFailure.reset();
    Header = TEntJwwHeader{};
}

void TJwwData::ClearAll() {
    // Every definition owns its own arrays; they go with BlockDefs.
    Clear();
}

bool TJwwData::IsJwwFile(const std::filesystem::path& FileName) const {
    try {
        TJwwStream file(FileName, TJwwStream::Mode::Read);
        char bytes[kSignatureSize];
        file.Read(bytes, sizeof bytes);
        // The text ends at the first zero byte, as a C string would.
        const size_t length = strnlen(bytes, sizeof bytes);
        return std::string(bytes, length) == kSignature;
    } catch (const EJwwIOError&) {
        return false;
    }
}

bool TJwwData::LoadFromFile(const std::filesystem::path& FileName, const TJwwLoadOptions& Options) {
    Clear();
    std::optional<TJwwStream> file;
    try {
        file.emplace(FileName, TJwwStream::Mode::Read);
    } catch (const EJwwIOError& e) {
        LoadFailure = TJwwLoadFailure{e.Offset(), e.What(), e.Reason()};
        return false;
    }
    return Load(*file, Options);
}

bool TJwwData::LoadFromMemory(const void* Data, size_t Size, const TJwwLoadOptions& Options) {
    Clear();
    TJwwStream bytes(Data, Size);
    return Load(bytes, Options);
}

// Reads the header and the entity section; a failure keeps what was read
// and where it stopped.
bool TJwwData::Load(TJwwStream& File, const TJwwLoadOptions& Options) {
    Images.Folder = Options.ImageFolder;
    bool result = false;
    try {
        ReadHeader(File);
        if (Header.Version < kMinReadableVersion) {
            LoadFailure = TJwwLoadFailure{
                kSignatureSize, "version",
                "version " + std::to_string(Header.Version) + " is older than " + std::to_string(kMinReadableVersion)};
            return false;
        }
        ReadEntitySection(File, Options.KeepExistingImageFiles);
        File.Close();
        result = true;
    } catch (const EJwwIOError& e) {
        // What was read stays; the block tree covers it below.
        LoadFailure = TJwwLoadFailure{e.Offset(), e.What(), e.Reason()};
    } catch (const std::bad_alloc&) {
        LoadFailure = TJwwLoadFailure{File.Position(), "data", "out of memory"};
    }
    if (Header.Version >= kMinReadableVersion) BuildBlockTree();
    return result;
}

void TJwwData::Save(TJwwStream& File, int32_t Version) {
    WriteHeader(File, Version);
    WriteEntitySection(File, Version);
    File.Close();
}

bool TJwwData::SaveToFile(const std::filesystem::path& FileName, int32_t Version) {
    Header.Signature = kSignature;
    // A failed save removes the new file when `out` ends.
    ReplacingFile out(FileName);
    if (!out.IsOpen()) return false;
    try {
        TJwwStream file(out.TemporaryPath(), TJwwStream::Mode::Write);
        Save(file, Version);
        return out.Commit();
    } catch (const EJwwIOError&) {
    } catch (const std::bad_alloc&) {}
    return false;
}

bool TJwwData::SaveToMemory(std::string& Bytes, int32_t Version) {
    Header.Signature = kSignature;
    try {
        std::string written;
        TJwwStream sink(written);
        Save(sink, Version);
        Bytes = std::move(written);
        return true;
    } catch (const EJwwIOError&) {
    } catch (const std::bad_alloc&) {}
    return false;
}

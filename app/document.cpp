#include "app/document.h"

#include <system_error>

#include "app/file_names.h"
#include "app/texts.h"
#include "common/text_filters.h"
#include "common/print_time_codes.h"
#include "render/build.h"

std::vector<std::string> TDocument::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(Sheets.scan.sheets.size());
    for (const auto& sheet : Sheets.scan.sheets) lines.push_back(sheet.Line());
    return lines;
}

std::vector<render::Finding> TDocument::Check() const {
    if (!List) return render::CheckDrawing(*Data, Sheets.scan, Sheets.frames, Build);
    return render::CheckSheets({*Data, *List, Sheets.scan, Sheets.frames});
}

bool IsDrawingFileName(const std::string& fileName) {
    if (LowerCaseSjis(ExtractFileExt(fileName)) != ".jww") return false;
    const auto path = ToPath(fileName);
    return path && TJwwData().IsJwwFile(*path);
}

TDocuments::~TDocuments() = default;

void TDocuments::SetImageFolder(const std::filesystem::path& folder) { loadOptions_.ImageFolder = folder; }

std::shared_ptr<TDocument> ReadDocument(const std::string& fileName, const std::filesystem::path& path,
                                        const TJwwLoadOptions& options, const sheets::PaperFacts& paper) {
    auto document = std::make_shared<TDocument>();
    document->Loaded = TLoadedDrawing{fileName};
    document->ImageFolder = options.ImageFolder;
    document->Loaded.ReadWhole = document->Data->LoadFromFile(path, options);
    document->Build.print = PrintFactsOf(fileName, path);
    document->Sheets = sheets::MakeSheetSet(*document->Data, paper);
    return document;
}

namespace {
void DrawForTheWindow(TDocument& document) {
    document.List = std::make_shared<render::DisplayList>(render::BuildDisplayList(*document.Data, document.Build));
}
}  // namespace

void TDocuments::DeleteImages() const {
    for (const auto& document : loaded_) {
        document->Data->Images.DeleteFiles();
        // A numbered folder of its own goes when that leaves it empty.
        std::error_code ignored;
        if (document->ImageFolder != loadOptions_.ImageFolder) std::filesystem::remove(document->ImageFolder, ignored);
    }
}

void TDocuments::Forget() {
    DeleteImages();
    loaded_.clear();
}

std::shared_ptr<TDocument> TDocuments::Load(const std::string& fileName, const std::filesystem::path& path,
                                            const sheets::PaperFacts& paper) {
    Forget();
    return Add(fileName, path, paper);
}

std::shared_ptr<TDocument> TDocuments::Add(const std::string& fileName, const std::filesystem::path& path,
                                           const sheets::PaperFacts& paper) {
    TJwwLoadOptions options = loadOptions_;
    if (!options.ImageFolder.empty() && !loaded_.empty()) {
        options.ImageFolder /= std::to_string(loaded_.size() + 1);
        std::error_code ignored;
        std::filesystem::create_directory(options.ImageFolder, ignored);
    }
    auto document = ReadDocument(fileName, path, options, paper);
    if (drawnForAPane_) DrawForTheWindow(*document);
    return loaded_.emplace_back(std::move(document));
}

std::shared_ptr<TDocument> TDocuments::Take(std::unique_ptr<TJwwData> data, const sheets::PaperFacts& paper) {
    Forget();
    auto document = std::make_shared<TDocument>();
    document->Data = std::move(data);
    document->Sheets = sheets::MakeSheetSet(*document->Data, paper);
    if (drawnForAPane_) DrawForTheWindow(*document);
    return loaded_.emplace_back(std::move(document));
}

bool TDocuments::Reframe(const sheets::PaperFacts& paper) {
    bool moved = false;
    // The scan does not depend on the paper; only the frames move.
    for (const auto& document : loaded_) {
        auto& set = document->Sheets;
        if (set.paper == paper) continue;
        const TJwwData& data = *document->Data;
        set.frames = sheets::FrameSheets(set.scan.sheets, data.Header.Version, data.Header.PrintSettings, paper);
        set.paper = paper;
        moved = true;
    }
    return moved;
}

const std::shared_ptr<TDocument>& TDocuments::Current() const {
    static const std::shared_ptr<TDocument> none;
    return loaded_.empty() ? none : loaded_.back();
}

bool TDocuments::Holds(const std::string& fileName) const {
    for (const auto& document : loaded_)
        if (!document->Loaded.Path.empty() && IsSameFileAs(document->Loaded, fileName)) return true;
    return false;
}

void TDocuments::Close() {
    DeleteImages();
    if (!loadOptions_.ImageFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove(loadOptions_.ImageFolder, ignored);  // only when empty
    }
}

std::string_view LoadStatus(const TDocument& document) {
    return document.Loaded.ReadWhole ? Texts::LoadedWhole : Texts::LoadedInPart;
}

std::string SheetListStatus(const TDocument& document) {
    const sheets::SheetScan& scan = document.Sheets.scan;
    const std::string readInPart = document.Loaded.ReadWhole ? std::string() : std::string(Texts::LoadedInPart) + "  ";
    return readInPart + std::string(Texts::MarkCount) + std::to_string(scan.marks) +
           std::string(Texts::HiddenMarkCount) + std::to_string(scan.hiddenMarks) +
           std::string(Texts::HiddenMarkCountEnd);
}

std::vector<std::string> FindingMessages(const TDocument& document, const std::vector<render::Finding>& findings) {
    std::vector<std::string> messages;
    if (document.Sheets.scan.sheets.empty()) messages.emplace_back(Texts::NoMarksNotice);
    for (const auto& finding : findings) messages.push_back(finding.message);
    return messages;
}

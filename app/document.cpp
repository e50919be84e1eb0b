#include "app/document.h"

#include <system_error>

#include "app/file_names.h"
#include "app/texts.h"
#include "common/print_time_codes.h"
#include "render/build.h"

std::vector<std::string> TDocument::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(Sheets.scan.sheets.size());
    for (const auto& sheet : Sheets.scan.sheets) lines.push_back(sheet.Line());
    return lines;
}

std::vector<render::Finding> TDocument::Check() const {
    return render::CheckSheets({*Data, *List, Sheets.scan, Sheets.frames});
}

TDocuments::~TDocuments() = default;

void TDocuments::SetImageFolder(const std::filesystem::path& folder) { loadOptions_.ImageFolder = folder; }

void TDocuments::Frame(TDocument& document, const sheets::PaperFacts& paper) const {
    document.Sheets = sheets::MakeSheetSet(*document.Data, paper);
    // Texts drawn as they print: codes of the drawing's name and date replaced.
    render::BuildOptions options;
    if (const auto path = ToPath(document.Loaded.Path); path && !document.Loaded.Path.empty())
        options.print = PrintFactsOf(document.Loaded.Path, *path);
    document.List = std::make_shared<render::DisplayList>(render::BuildDisplayList(*document.Data, options));
}

const std::shared_ptr<TDocument>& TDocuments::Load(const std::string& fileName, const std::filesystem::path& path,
                                                   const sheets::PaperFacts& paper) {
    if (current_) current_->Data->Images.DeleteFiles();
    auto document = std::make_shared<TDocument>();
    document->Loaded = TLoadedDrawing{fileName};
    document->Loaded.ReadWhole = document->Data->LoadFromFile(path, loadOptions_);
    Frame(*document, paper);
    current_ = std::move(document);
    return current_;
}

const std::shared_ptr<TDocument>& TDocuments::Take(std::unique_ptr<TJwwData> data, const sheets::PaperFacts& paper) {
    if (current_) current_->Data->Images.DeleteFiles();
    auto document = std::make_shared<TDocument>();
    document->Data = std::move(data);
    Frame(*document, paper);
    current_ = std::move(document);
    return current_;
}

bool TDocuments::Reframe(const sheets::PaperFacts& paper) {
    if (!current_ || current_->Sheets.paper == paper) return false;
    // The scan does not depend on the paper; only the frames move.
    auto& set = current_->Sheets;
    const TJwwData& data = *current_->Data;
    set.frames = sheets::FrameSheets(set.scan.sheets, data.Header.Version, data.Header.PrintSettings, paper);
    set.paper = paper;
    return true;
}

bool TDocuments::Holds(const std::string& fileName) const {
    return current_ && !current_->Loaded.Path.empty() && IsSameFileAs(current_->Loaded, fileName);
}

void TDocuments::Close() {
    if (current_) current_->Data->Images.DeleteFiles();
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

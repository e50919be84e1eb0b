/*
 * Keeps the loaded drawings as an ordered set and turns them into sheet lines, findings and status
 * texts. A name enters through Load or Add, gets an identity from IdentityOf, is looked up by
 * Find, and if new is read, scanned and framed as a TDocument. Show decides which drawing is
 * current and, with a pane, holds a display list. Reframe moves the frames to another paper and
 * drops the findings kept for the old one. Load, Take, Remove and Close delete extracted images
 * through each document's Data, so that must happen before the document is released.
 */
#include "app/document.h"

#include <algorithm>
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

const std::vector<render::Finding>& TDocument::Check() const {
    // Worked out at the first call and kept in checked_. The reference returned points into it, so
    // it must not be held across a call of Reframed, which empties it.
    if (!checked_)
        checked_ = List ? render::CheckSheets({*Data, *List, Sheets.scan, Sheets.frames})
                        : render::CheckDrawing(*Data, Sheets.scan, Sheets.frames, Build);
    return *checked_;
}

bool IsDrawingFileName(const std::string& fileName) {
    // The extension is tested first, so a file of another kind is not opened. PLAN.JWW passes this
    // test as plan.jww does; a name that does not convert to a path is refused below.
    if (LowerCaseSjis(ExtractFileExt(fileName)) != ".jww") return false;
    const auto path = ToPath(fileName);
    return path && TJwwData().IsJwwFile(*path);
}

TDocuments::~TDocuments() = default;

void TDocuments::SetImageFolder(const std::filesystem::path& folder) { loadOptions_.ImageFolder = folder; }

namespace {
// `identity` is the file's as `path` names it now.
std::shared_ptr<TDocument> ReadDocumentOf(const std::string& fileName, const std::filesystem::path& path,
                                          const TJwwLoadOptions& options, const sheets::PaperFacts& paper,
                                          TFileIdentity identity) {
    auto document = std::make_shared<TDocument>();
    document->Loaded = TLoadedDrawing{fileName};
    document->ImageFolder = options.ImageFolder;
    document->Identity = std::move(identity);
    // A size is known of a regular file only.
    if (!document->Identity.Exists) {
        // A set may name a drawing that has gone: it stays in the set, empty.
        document->Loaded.ReadWhole = false;
        document->Loaded.Missing = true;
        // Data is the empty drawing every TDocument starts with, so a missing file still gets a
        // valid sheet set and callers need no null test.
        document->Sheets = sheets::MakeSheetSet(*document->Data, paper);
        return document;
    }
    // A false result does not drop the document: what was read before the fault is scanned and
    // framed below like a whole drawing, and ReadWhole tells the status texts about it.
    document->Loaded.ReadWhole = document->Data->LoadFromFile(path, options);
    // Uses the time already taken with the identity, so the printed date and the identity speak of
    // the same state of the file.
    document->Build.print = PrintFactsOf(fileName, std::optional(document->Identity.Time));
    document->Sheets = sheets::MakeSheetSet(*document->Data, paper);
    return document;
}
}  // namespace

std::shared_ptr<TDocument> ReadDocument(const std::string& fileName, const std::filesystem::path& path,
                                        const TJwwLoadOptions& options, const sheets::PaperFacts& paper) {
    // Takes the identity itself; Add calls ReadDocumentOf directly because it has one already from
    // its search.
    return ReadDocumentOf(fileName, path, options, paper, IdentityOf(path));
}

namespace {
void DrawForTheWindow(TDocument& document) {
    // The list reflects Build as it is now. A later change to Build does not reach it until the
    // drawing is drawn again.
    document.List = std::make_shared<render::DisplayList>(render::BuildDisplayList(*document.Data, document.Build));
}
}  // namespace

void TDocuments::DeleteImages(const TDocument& document) const {
    document.Data->Images.DeleteFiles();
    // A numbered folder of its own goes when that leaves it empty.
    std::error_code ignored;
    // The base folder is spared here, since other drawings' numbered folders may lie in it; Close
    // removes it. The comparison is with the present option, so the image folder should not be
    // changed while drawings are loaded.
    if (document.ImageFolder != loadOptions_.ImageFolder) std::filesystem::remove(document.ImageFolder, ignored);
}

void TDocuments::Forget() {
    // The files go while Data can still name them. Someone else's shared pointer keeps a document
    // alive after this, but no longer its extracted images.
    for (const auto& document : loaded_) DeleteImages(*document);
    loaded_.clear();
    shown_.reset();
    folderNumber_ = 1;
}

std::shared_ptr<TDocument> TDocuments::Load(const std::string& fileName, const std::filesystem::path& path,
                                            const sheets::PaperFacts& paper) {
    // Must come before Add. With the set empty, Add finds no earlier copy, so the file is read
    // afresh, and its images go into the base folder; forgetting afterwards would delete the new
    // drawing along with the old ones.
    Forget();
    auto document = Add(fileName, path, paper);
    Show(document);
    return document;
}

std::shared_ptr<TDocument> TDocuments::Add(const std::string& fileName, const std::filesystem::path& path,
                                           const sheets::PaperFacts& paper) {
    TFileIdentity identity = IdentityOf(path);
    // The document found is returned as it stands: it is not framed on `paper`, which is Reframe's
    // work.
    if (auto there = Find(fileName, identity)) return there;
    // Each drawing's images go into a folder of their own, made by the
    // reader when the drawing carries any.
    TJwwLoadOptions options = loadOptions_;
    // The number is raised before use: the first drawing uses the base folder, the second folder
    // 2, the third folder 3. Removing the second does not free its number, so the next one added
    // gets 4.
    if (!options.ImageFolder.empty() && !loaded_.empty()) options.ImageFolder /= std::to_string(++folderNumber_);
    return loaded_.emplace_back(ReadDocumentOf(fileName, path, options, paper, std::move(identity)));
}

std::shared_ptr<TDocument> TDocuments::Take(std::unique_ptr<TJwwData> data, const sheets::PaperFacts& paper) {
    Forget();
    auto document = std::make_shared<TDocument>();
    // `data` must not be null, as it is dereferenced next. Loaded.Path stays empty, which makes
    // Find and Holds pass over this drawing.
    document->Data = std::move(data);
    document->Sheets = sheets::MakeSheetSet(*document->Data, paper);
    loaded_.push_back(document);
    Show(document);
    return document;
}

void TDocuments::Show(const std::shared_ptr<TDocument>& document) {
    if (document == shown_) {
        // Showing the current drawing again draws it only if it has no list yet, as when the pane
        // was switched on after it was shown.
        if (shown_ && drawnForAPane_ && !shown_->List) DrawForTheWindow(*shown_);
        return;
    }
    // Released before the new list is built, so that the set does not hold two at once. A null
    // document simply leaves nothing shown.
    if (shown_) shown_->List.reset();
    shown_ = document;
    if (shown_ && drawnForAPane_) DrawForTheWindow(*shown_);
}

TFileIdentity IdentityOf(const std::filesystem::path& path) {
    TFileIdentity identity;
    std::error_code error;
    // Made whole by its text alone: resolving each folder of it asks the
    // file system once a folder, which is slow where that is far (Wine, a
    // network share); another spelling of the file is found by Find.
    identity.Path = std::filesystem::absolute(path, error).lexically_normal();
    // Without a current folder to complete it, the path stays as given, only normalised:
    // a/../b.jww becomes b.jww.
    if (error) identity.Path = path.lexically_normal();
    identity.Size = std::filesystem::file_size(path, error);
    // file_size sets the error anew, so an earlier failure to make the path absolute does not
    // count. A folder has no size here and is taken as not there.
    identity.Exists = !error;
    if (identity.Exists) identity.Time = std::filesystem::last_write_time(path, error);
    return identity;
}

namespace {
// Whole paths compared as the file system of this program compares them:
// Windows' ignores the case of ASCII letters.
bool SamePath(const std::filesystem::path& a, const std::filesystem::path& b) {
    // The separator tells which rule holds: with a backslash PLAN.jww and plan.JWW are the same
    // file, elsewhere they are two.
    if (PathSeparator() != '\\') return a == b;
    const auto& x = a.native();
    const auto& y = b.native();
    // The lengths are compared first because std::equal is given no end for the second path and
    // would read past a shorter one.
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](auto c, auto d) {
               const auto lower = [](auto ch) { return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch; };
               return lower(c) == lower(d);
           });
}
}  // namespace

std::shared_ptr<TDocument> TDocuments::Find(const std::string& fileName) const {
    const auto path = ToPath(fileName);
    return path ? Find(fileName, IdentityOf(*path)) : nullptr;
}

std::shared_ptr<TDocument> TDocuments::Find(const std::string& fileName, const TFileIdentity& wanted) const {
    for (const auto& document : loaded_) {
        // A drawing made in memory has no file that a name could lead to.
        if (document->Loaded.Path.empty()) continue;
        const TFileIdentity& held = document->Identity;
        // These two tests need no file system, and they also match a missing drawing, so naming
        // the same absent file twice does not add it twice.
        if (document->Loaded.Path == fileName || SamePath(held.Path, wanted.Path)) return document;
        // Another spelling of the same file (a mapped drive, a link) keeps
        // its name, size and time; copies of one drawing have those but
        // another name, and are not asked about.
        if (wanted.Exists && held.Exists && held.Size == wanted.Size && held.Time == wanted.Time &&
            SamePath(held.Path.filename(), wanted.Path.filename()) && IsSameFileAs(document->Loaded, fileName))
            return document;
    }
    return nullptr;
}

bool TDocuments::Holds(const std::string& fileName) const {
    for (const auto& document : loaded_)
        if (!document->Loaded.Path.empty() &&
            (document->Loaded.Path == fileName || IsSameFileAs(document->Loaded, fileName)))
            return true;
    return false;
}

size_t TDocuments::IndexOf(const TDocument& document) const {
    for (size_t i = 0; i < loaded_.size(); ++i)
        if (loaded_[i].get() == &document) return i;
    return loaded_.size();
}

bool TDocuments::Remove(const TDocument& document) {
    const size_t at = IndexOf(document);
    if (at == loaded_.size()) return false;
    // Keeps the document alive to the end of the function: `document` may refer to the very object
    // the set owns, and erasing could otherwise destroy it.
    const auto gone = loaded_[at];
    DeleteImages(*gone);
    loaded_.erase(loaded_.begin() + static_cast<std::ptrdiff_t>(at));
    if (shown_ == gone) {
        shown_.reset();
        // After the erase the next drawing has moved to `at`. Of three drawings, removing the
        // first shows the former second, now at 0; removing the last gives at 2 with size 2, so
        // the one at 1 is shown.
        if (!loaded_.empty()) Show(loaded_[at < loaded_.size() ? at : loaded_.size() - 1]);
    }
    return true;
}

bool TDocuments::Move(const TDocument& document, int by) {
    const size_t at = IndexOf(document);
    if (at == loaded_.size() || by == 0) return false;
    const auto last = static_cast<std::ptrdiff_t>(loaded_.size()) - 1;
    // A step too far stops at the end of the set: with three drawings, moving the first by 5 gives
    // 2, and moving it by -1 gives 0, which counts as not moved.
    const std::ptrdiff_t to = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(at) + by, 0, last);
    if (to == static_cast<std::ptrdiff_t>(at)) return false;
    auto moving = loaded_[at];
    loaded_.erase(loaded_.begin() + static_cast<std::ptrdiff_t>(at));
    // `to` is the final place in either direction, since the drawing has been taken out already:
    // A, B, C with A moved by 1 becomes B, C and then B, A, C.
    loaded_.insert(loaded_.begin() + to, std::move(moving));
    return true;
}

bool TDocuments::Reframe(const sheets::PaperFacts& paper) {
    bool moved = false;
    // The scan does not depend on the paper; only the frames move.
    for (const auto& document : loaded_) {
        auto& set = document->Sheets;
        // A drawing already on this paper keeps its frames and the findings worked out for them.
        if (set.paper == paper) continue;
        const TJwwData& data = *document->Data;
        set.frames = sheets::FrameSheets(set.scan.sheets, data.Header.Version, data.Header.PrintSettings, paper);
        set.paper = paper;
        // Needed whenever the frames change, or Check would go on returning findings for the old
        // paper.
        document->Reframed();
        moved = true;
    }
    return moved;
}

const std::shared_ptr<TDocument>& TDocuments::Current() const { return shown_; }

void TDocuments::Close() {
    // The numbered folders go with their images first; only then can the base folder be empty. The
    // documents themselves stay in the set.
    for (const auto& document : loaded_) DeleteImages(*document);
    if (!loadOptions_.ImageFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove(loadOptions_.ImageFolder, ignored);  // only when empty
    }
}

std::string DrawingShortName(const TDocument& document) { return ExtractFileName(document.Loaded.Path); }

std::vector<std::string> SetLines(const TDocuments& documents) {
    // The count is tested before front() is used; an empty set goes through the loop and gives no
    // lines.
    if (documents.Count() == 1) return documents.All().front()->Lines();
    std::vector<std::string> lines;
    for (const auto& document : documents.All()) {
        const std::string name = "[" + DrawingShortName(*document) + "] ";
        for (const auto& sheet : document->Sheets.scan.sheets) lines.push_back(name + sheet.Line());
    }
    return lines;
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

std::string SetListStatus(const TDocuments& documents) {
    int marks = 0, hiddenMarks = 0, readInPart = 0, missing = 0;
    for (const auto& document : documents.All()) {
        marks += document->Sheets.scan.marks;
        hiddenMarks += document->Sheets.scan.hiddenMarks;
        // A missing drawing also has ReadWhole false, so it must be tested first. With one drawing
        // gone and one cut short, the counts are 1 and 1 rather than two read in part.
        if (document->Loaded.Missing)
            ++missing;
        else if (!document->Loaded.ReadWhole)
            ++readInPart;
    }
    std::string status = std::string(Texts::DrawingCount) + std::to_string(documents.Count()) + "  " +
                         std::string(Texts::MarkCount) + std::to_string(marks) + std::string(Texts::HiddenMarkCount) +
                         std::to_string(hiddenMarks) + std::string(Texts::HiddenMarkCountEnd);
    if (readInPart > 0)
        status += std::string(Texts::DrawingsReadInPart) + std::to_string(readInPart) +
                  std::string(Texts::HiddenMarkCountEnd);
    if (missing > 0)
        status +=
            std::string(Texts::DrawingsMissing) + std::to_string(missing) + std::string(Texts::HiddenMarkCountEnd);
    return status;
}

namespace {
// With `checking` true each drawing that is there is checked as needed, which can take long for a
// big set. With it false only findings already kept are given, and the drawings passed over are
// counted in `unchecked`.
std::vector<std::string> FindingMessagesOf(const TDocuments& documents, bool checking, size_t& unchecked) {
    std::vector<std::string> messages;
    unchecked = 0;
    for (const auto& document : documents.All()) {
        const std::string name = "[" + DrawingShortName(*document) + "] ";
        if (document->Loaded.Missing) {
            messages.push_back(name + std::string(Texts::DrawingMissing) + document->Loaded.Path);
            continue;
        }
        if (!checking && !document->Checked()) {
            ++unchecked;
            continue;
        }
        // A drawing read in part says so first among its findings.
        for (auto& message : FindingMessages(*document, document->Check())) messages.push_back(name + message);
    }
    return messages;
}
}  // namespace

std::vector<std::string> SetFindingMessages(const TDocuments& documents) {
    // Left unset because the call sets it to 0 first; with checking on it stays 0 and is not used.
    size_t unchecked;
    return FindingMessagesOf(documents, true, unchecked);
}

std::vector<std::string> CheckedSetFindingMessages(const TDocuments& documents, size_t& unchecked) {
    return FindingMessagesOf(documents, false, unchecked);
}

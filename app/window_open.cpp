// How a drawing arrives: the command line, Jw_cad's exchange file, the open
// dialog or a drop; and the load sequence they share.
#include <algorithm>
#include <fstream>
#include <system_error>

#include "app/main_window.h"
#include "app/file_names.h"
#include "app/texts.h"
#include "common/number_text.h"
#include "common/sjis.h"
#include "common/text_filters.h"

namespace {
constexpr char kExchangeFile[] = "JWC_TEMP.TXT";
constexpr std::string_view kExchangeKey = "file=";
constexpr int kExchangeLines = 10;
constexpr size_t kDroppedNameBytes = 512;
}  // namespace

bool MainWindow::IsLoadedDrawing(const std::string& fileName) const { return program_.Documents().Holds(fileName); }

void MainWindow::OpenDrawing(const std::string& fileName) {
    const auto path = ToPath(fileName);
    if (!path) return;
    // Reading, checking and drawing a large drawing takes a moment.
    TBusy busy(*this);
    // A retry belongs to the drawing whose run failed.
    program_.Printing().History().DrawingChanged();
    ReprintFailedButton.SetEnabled(false);
    DrawingNameLabel.SetCaption(fileName);  // the label only shows it
    DrawingFolder = ExtractFilePath(fileName);
    setNotes_.clear();
    const auto& document = program_.Documents().Load(fileName, *path, FramingPaper(WayShown()));
    SetStatus(LoadStatus(*document));
    BuildSheetList();
}

namespace {
// The drawings of a folder, sorted by name (Shift_JIS); a name without a
// Shift_JIS form is left out, as the open dialog leaves it out.
std::vector<std::string> DrawingsInFolder(const std::string& folder) {
    std::vector<std::string> names;
    const auto path = ToPath(folder);
    if (!path) return names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(*path, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (!it->is_regular_file(ignored)) continue;
        const auto name = PathToSjis(it->path());
        if (name && LowerCaseSjis(ExtractFileExt(*name)) == ".jww") names.push_back(*name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool IsFolder(const std::string& name) {
    const auto path = ToPath(name);
    std::error_code error;
    return path && std::filesystem::is_directory(*path, error);
}
}  // namespace

void MainWindow::AddDrawings(const std::vector<std::string>& names) {
    TBusy busy(*this);
    TDocuments& documents = program_.Documents();
    const bool fresh = documents.Count() == 0;
    const size_t before = documents.Count();
    // Asked of the printer once: each asking opens its device context.
    const sheets::PaperFacts paper = FramingPaper(WayShown());
    std::optional<std::string> already, notADrawing, emptyFolder;
    for (const auto& given : names) {
        std::vector<std::string> drawings{given};
        if (IsFolder(given)) {
            drawings = DrawingsInFolder(given);
            if (drawings.empty()) emptyFolder = given;
        }
        for (const auto& name : drawings) {
            if (!IsDrawingFileName(name)) {
                notADrawing = name;
                continue;
            }
            const auto path = ToPath(name);
            if (!path) continue;
            // Add gives the drawing there already rather than a second one.
            const size_t count = documents.Count();
            documents.Add(name, *path, paper);
            if (documents.Count() == count) {
                already = name;
                continue;
            }
            DrawingFolder = ExtractFilePath(name);
        }
    }
    const size_t added = documents.Count() - before;
    if (added > 0) {
        // A new set starts its retry afresh; one that grows keeps it.
        if (fresh) {
            setNotes_.clear();
            program_.Printing().History().DrawingChanged();
            ReprintFailedButton.SetEnabled(false);
        }
        // The pane shows the first drawing added.
        documents.Show(documents.All()[before]);
        BuildSheetList();
        if (documents.Count() > 1)
            SetStatus(std::string(Texts::DrawingsAdded) + std::to_string(added) + std::string(Texts::DrawingsAddedEnd) +
                      "  " + SetListStatus(documents));
    }
    if (notADrawing)
        SetStatus(std::string(Texts::NotADrawing) + *notADrawing);
    else if (already && added == 0)
        SetStatus(std::string(Texts::DrawingAlreadyInSet) + *already);
    else if (emptyFolder && added == 0)
        SetStatus(std::string(Texts::NoDrawingsInFolder) + *emptyFolder);
}

void MainWindow::RemoveShownDrawing() {
    const auto shown = program_.Documents().Current();
    if (program_.Printing().Busy() || !shown) return;
    program_.Documents().Remove(*shown);
    BuildSheetList();
}

void MainWindow::MoveShownDrawing(int by) {
    const auto shown = program_.Documents().Current();
    if (program_.Printing().Busy() || !shown) return;
    // The selection stays with its sheets.
    std::vector<TPrintSheet> chosen;
    const auto sheets = SheetsOf(program_.Documents());
    for (int i = 0; i < SheetList.Count() && i < static_cast<int>(sheets.size()); ++i)
        if (SheetList.Selected(i)) chosen.push_back(sheets[i]);
    if (!program_.Documents().Move(*shown, by)) return;
    SheetList.SetItems(SetLines(program_.Documents()));
    const auto moved = SheetsOf(program_.Documents());
    std::vector<bool> selected(moved.size(), false);
    for (size_t i = 0; i < moved.size(); ++i)
        selected[i] = std::find(chosen.begin(), chosen.end(), moved[i]) != chosen.end();
    shownSelection_ = selected;
    SheetList.SetSelection(selected);
    ShowFindings(*shown);
    ShowSetControls();
    SelectionChanged();
}

void MainWindow::DeletePrintCopies() {
    // The copies of Jw_cads that have ended go; a Jw_cad still running keeps
    // its copy until it ends, whatever drawing the window shows meanwhile.
    program_.Printing().Copies().Collect();
}

bool MainWindow::ReadExchangeFile(std::string& fileName) {
    fileName.clear();
    if (program_.Folder().empty()) return false;
    const auto path = ToPath(program_.Folder() + kExchangeFile);
    std::error_code error;
    if (!path || !std::filesystem::is_regular_file(*path, error)) return false;
    std::ifstream file(*path, std::ios::binary);
    std::string line;
    for (int n = 0; n < kExchangeLines && std::getline(file, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, kExchangeKey.size(), kExchangeKey) == 0) {
            fileName = line.substr(kExchangeKey.size());
            return true;
        }
    }
    return false;
}

bool MainWindow::OpenStartupDrawing() {
    const auto arguments = Services.Application.Arguments();
    std::string name;
    if (!arguments.empty()) {
        if (!arguments.front()) {  // no Shift_JIS form: nothing to open
            SetStatus(Texts::FileNameNotShiftJis);
            return true;
        }
        name = *arguments.front();
    } else if (!ReadExchangeFile(name)) {
        return false;
    }
    OpenChosenFile(name);
    return true;
}

void MainWindow::OpenChosenFile(const std::string& name) {
    if (IsDrawingFileName(name))
        OpenDrawing(name);
    else
        SetStatus(std::string(Texts::NotADrawing) + name);
}

void MainWindow::OpenChosenDrawing() {
    if (program_.Printing().Busy()) return;
    OpenDialog.InitialDir = DrawingFolder;
    OpenDialog.FileName.clear();
    if (const auto loaded = LoadedDrawing(); loaded && LowerCaseSjis(loaded->Path).find(".jww") != std::string::npos)
        OpenDialog.FileName = ExtractFileName(loaded->Path);
    OpenDialog.ChosenNameNotShiftJis = false;
    OpenDialog.Options.AllowMultiSelect = true;
    OpenDialog.Files.clear();
    if (!Services.Dialogs.ExecuteOpenDialog(this, OpenDialog)) {
        if (OpenDialog.ChosenNameNotShiftJis) SetStatus(Texts::FileNameNotShiftJis);
        return;
    }
    DeletePrintCopies();
    if (OpenDialog.Files.size() > 1) return AddDrawings(OpenDialog.Files);
    OpenChosenFile(OpenDialog.FileName);
}

void MainWindow::AddChosenDrawings() {
    if (program_.Printing().Busy()) return;
    TOpenDialog dialog = OpenDialog;
    dialog.InitialDir = DrawingFolder;
    dialog.FileName.clear();
    dialog.Files.clear();
    dialog.ChosenNameNotShiftJis = false;
    dialog.Options.AllowMultiSelect = true;
    if (!Services.Dialogs.ExecuteOpenDialog(this, dialog)) {
        if (dialog.ChosenNameNotShiftJis) SetStatus(Texts::FileNameNotShiftJis);
        return;
    }
    AddDrawings(dialog.Files.empty() ? std::vector<std::string>{dialog.FileName} : dialog.Files);
}

void MainWindow::WMDropFiles(TDropFilesMessage& message) {
    auto& drop = message.Drop;
    std::vector<std::string> dropped;
    bool unnamed = false;
    // Files dropped while a print run goes on are not taken.
    if (!program_.Printing().Busy()) {
        const int count = drop.Count();
        for (int i = 0; i < count; ++i) {
            const auto name = drop.Name(i, kDroppedNameBytes);
            if (!name) {
                unnamed = true;
                continue;
            }
            if (name->empty()) continue;
            if (IsFolder(*name) || (LowerCaseSjis(ExtractFileExt(*name)) == ".jww" && FileExists(*name)))
                dropped.push_back(*name);
        }
    }
    drop.Finish();
    if (dropped.empty()) {
        if (unnamed) SetStatus(Texts::FileNameNotShiftJis);
        return;
    }
    DeletePrintCopies();
    // One drawing dropped opens alone, as ever; several, or a folder, join the set.
    if (dropped.size() == 1 && !IsFolder(dropped.front())) {
        if (IsDrawingFileName(dropped.front())) OpenDrawing(dropped.front());
        return;
    }
    AddDrawings(dropped);
}

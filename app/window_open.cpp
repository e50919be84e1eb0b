// How a drawing arrives: the command line, Jw_cad's exchange file, the open
// dialog or a drop; and the load sequence they share.
#include <fstream>
#include <system_error>

#include "app/main_window.h"
#include "app/file_names.h"
#include "app/texts.h"
#include "common/number_text.h"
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
    const auto& document = program_.Documents().Load(fileName, *path, FramingPaper(WayShown()));
    SetStatus(LoadStatus(*document));
    BuildSheetList();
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
    if (!Services.Dialogs.ExecuteOpenDialog(this, OpenDialog)) {
        if (OpenDialog.ChosenNameNotShiftJis) SetStatus(Texts::FileNameNotShiftJis);
        return;
    }
    DeletePrintCopies();
    OpenChosenFile(OpenDialog.FileName);
}

void MainWindow::WMDropFiles(TDropFilesMessage& message) {
    auto& drop = message.Drop;
    std::optional<std::string> chosen;
    bool unnamed = false;
    // Files dropped while a print run goes on are not taken.
    if (!program_.Printing().Busy()) {
        const int count = drop.Count();
        for (int i = 0; i < count && !chosen; ++i) {
            const auto name = drop.Name(i, kDroppedNameBytes);
            if (!name) {
                unnamed = true;
                continue;
            }
            if (!name->empty() && LowerCaseSjis(ExtractFileExt(*name)) == ".jww" && FileExists(*name)) chosen = name;
        }
    }
    drop.Finish();
    if (!chosen) {
        if (unnamed) SetStatus(Texts::FileNameNotShiftJis);
        return;
    }
    DeletePrintCopies();
    if (IsDrawingFileName(*chosen)) OpenDrawing(*chosen);
}

// How a drawing arrives: the command line, Jw_cad's exchange file, the open
// dialog or a drop; and the load sequence they share.
#include <fstream>
#include <system_error>

#include "app/Unit1.h"
#include "app/file_names.h"
#include "app/texts.h"
#include "common/Func_.h"

namespace {
constexpr char kExchangeFile[] = "JWC_TEMP.TXT";
constexpr std::string_view kExchangeKey = "file=";
constexpr int kExchangeLines = 10;
constexpr size_t kDroppedNameBytes = 512;

bool IsDrawingName(const std::string& name) { return LowerCaseSjis(ExtractFileExt(name)) == ".jww"; }
}  // namespace

// Compares by file identity, so two spellings of one path match. While the caption holds
// Texts::Label1 nothing counts as loaded, and a comparison that fails gives false too.
bool TForm1::IsLoadedDrawing(const std::string& fileName) const {
    if (!Drawing || Label1.Caption() == Texts::Label1) return false;
    const auto copy = ToPath(fileName);
    const auto loaded = ToPath(Label1.Caption());
    if (!copy || !loaded) return false;
    std::error_code error;
    return std::filesystem::equivalent(*copy, *loaded, error);
}

// A name without a path leaves the present drawing untouched; past that check the old one is gone,
// even if loading stops partway. The caption is set before the load, so a drawing loaded in part
// still counts as the loaded one.
void TForm1::OpenDrawing(const std::string& FileName) {
    const auto path = ToPath(FileName);
    if (!path || !Drawing) return;
    DeleteBoundImageFiles();
    Drawing->ClearAll();
    Label1.SetCaption(FileName);
    DrawingFolder = ExtractFilePath(FileName);
    const bool ok = Drawing->LoadFromFile(*path);
    SetStatus(ok ? Texts::LoadedWhole : Texts::LoadedInPart);
    BuildSheetList();
}

std::string TForm1::PrintCopyName(const std::string& key) const {
    return ProgramFolder + Edit1.Text() + key + Edit2.Text() + ".JWW";
}

void TForm1::DeletePrintCopies() {
    // With an empty folder the names would be relative and point into the current directory.
    if (ProgramFolder.empty()) return;
    for (int i = 0; i < ListBox1.Count(); ++i) {
        const std::string& line = ListBox1.Item(i);
        // The key is the text before the first colon: "A1:plan" gives "A1".
        const std::string key = line.substr(0, line.find(':') == std::string::npos ? 0 : line.find(':'));
        // A separator in the key would lead the name out of the program's folder.
        if (HoldsPathCharacter(key)) continue;
        const std::string name = PrintCopyName(key);
        // The loaded drawing itself may carry a copy's name; it is never deleted.
        if (IsLoadedDrawing(name)) continue;
        if (const auto path = ToPath(name)) {
            std::error_code ignored;
            if (std::filesystem::is_regular_file(*path, ignored)) std::filesystem::remove(*path, ignored);
        }
    }
}

bool TForm1::ReadExchangeFile(std::string& FileName) {
    FileName.clear();
    if (ProgramFolder.empty()) return false;
    const auto path = ToPath(ProgramFolder + kExchangeFile);
    std::error_code error;
    if (!path || !std::filesystem::is_regular_file(*path, error)) return false;
    std::ifstream file(*path, std::ios::binary);
    std::string line;
    for (int n = 0; n < kExchangeLines && std::getline(file, line); ++n) {
        // Binary mode can leave the carriage return of a CRLF line in place, and it would end up
        // in the file name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The first line that starts with the key wins, in exact letter case: "file=C:\a.jww"
        // gives "C:\a.jww".
        if (line.compare(0, kExchangeKey.size(), kExchangeKey) == 0) {
            FileName = line.substr(kExchangeKey.size());
            return true;
        }
    }
    return false;
}

void TForm1::OpenStartupDrawing() {
    const auto arguments = Services.Application.Arguments();
    std::string name;
    // An argument shuts out the exchange file, even when it turns out not to name a drawing.
    if (!arguments.empty()) {
        if (!arguments.front()) return;  // no Shift_JIS form: nothing to open
        name = *arguments.front();
    } else if (!ReadExchangeFile(name)) {
        return;
    }
    if (!IsDrawingName(name)) return;
    const auto path = ToPath(name);
    if (path && Drawing->IsJwwFile(*path)) OpenDrawing(name);
}

void TForm1::Button1Click() {
    if (printing_) return;
    OpenDialog1.InitialDir = DrawingFolder;
    OpenDialog1.FileName.clear();
    if (LowerCaseSjis(Label1.Caption()).find(".jww") != std::string::npos)
        OpenDialog1.FileName = ExtractFileName(Label1.Caption());
    // Cleared so that a plain cancel does not report a refusal left from an earlier dialog.
    OpenDialog1.ChosenNameNotShiftJis = false;
    if (!Services.Dialogs.ExecuteOpenDialog(this, OpenDialog1)) {
        if (OpenDialog1.ChosenNameNotShiftJis) SetStatus(Texts::FileNameNotShiftJis);
        return;
    }
    // Runs before OpenDrawing changes the caption, because IsLoadedDrawing needs the caption to
    // spare the drawing now open.
    DeletePrintCopies();
    const std::string name = OpenDialog1.FileName;
    if (!IsDrawingName(name)) return;
    const auto path = ToPath(name);
    if (path && Drawing->IsJwwFile(*path)) OpenDrawing(name);
}

void TForm1::WMDropFiles(TDropFilesMessage& Message) {
    auto& drop = Message.Drop;
    std::optional<std::string> chosen;
    bool unnamed = false;
    // Files dropped while a print run goes on are not taken.
    if (!printing_) {
        const int count = drop.Count();
        // The first existing .jww file wins and later names are not looked at. A name without a
        // Shift_JIS form is passed over and reported only if nothing was chosen.
        for (int i = 0; i < count && !chosen; ++i) {
            const auto name = drop.Name(i, kDroppedNameBytes);
            if (!name) {
                unnamed = true;
                continue;
            }
            if (!name->empty() && LowerCaseSjis(ExtractFileExt(*name)) == ".jww" && FileExists(*name))
                chosen = name;
        }
    }
    // Reached on both ways through, also when the drop is refused during printing.
    drop.Finish();
    if (!chosen) {
        if (unnamed) SetStatus(Texts::FileNameNotShiftJis);
        return;
    }
    DeletePrintCopies();
    const auto path = ToPath(*chosen);
    if (path && Drawing->IsJwwFile(*path)) OpenDrawing(*chosen);
}

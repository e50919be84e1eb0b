// The main window's components, start-up and close.
#include "app/main_window.h"

#include <cmath>
#include <system_error>

#include "app/printer_facts.h"
#include "app/file_names.h"
#include "app/texts.h"
#include "common/number_text.h"
#include "common/text_filters.h"
#include "common/sjis.h"
#include "mulsheet_version.h"

namespace {
const TBounds kDesignBounds = MainWindow::kDesignedBounds;

std::string Text(std::string_view t) { return std::string(t); }

}  // namespace

MainWindow::MainWindow(TServices services) : TForm(services) {
    SetBounds(kDesignBounds);
    // One version everywhere: the build's, as --version and the version resource say.
    SetCaption(Text(Texts::FormCaptionBegin) + MULSHEET_VERSION_STRING + Text(Texts::FormCaptionEnd));
    FontName = Text(Texts::FontName);
    FontHeight = 12;

    OpenDialog.DefaultExt = ".jww";
    OpenDialog.Filter = Text(Texts::OpenFilter);
    ReprintFailedButton.SetEnabled(false);
    SheetList.OnSelectionChanged = [this] { SelectionChanged(); };
    SheetPreview.OnFrameClicked = [this](size_t frame) { FrameClicked(frame); };
    FindingsList.MultiSelect = false;
    // The least room in which the list, the preview and the findings are
    // still of use; the window's minimum size is made of these.
    SheetList.MinWidth = 120;
    PreviewPanel.MinWidth = 200;
    SheetPreview.MinHeight = 100;
    PreviewSplitter.SetShare(kDefaultPreviewShare);
    SheetPreview.SetNotice(Text(Texts::NoDrawingNotice));
}

MainWindow::~MainWindow() = default;

void MainWindow::SetStatus(std::string_view text) { StatusBar.SetSimpleText(std::string(text)); }

void MainWindow::StartUp() {
    auto& services = Services;
    program_.Start(services.Application.ExeName());
    LoadSettings(program_.SettingsFileName());
    SetPrintControls(true);
    ReadRecentFiles();

    auto& printer = services.Printer;
    // A printer whose sizes cannot be measured is shown by name only.
    PaperWidth = PaperHeight = 0.0;
    if (PrinterUsable(printer)) {
        PaperWidth = RoundDigits(PaperWidthMM(printer), 0);
        PaperHeight = RoundDigits(PaperHeightMM(printer), 0);
    }
    defaultPrinterName_ = GetPrinterName(printer);
    ShowPrinter(WayShown());

    if (Peer) Peer->AcceptDroppedFiles(*this);
    // A drawing opened at start-up keeps the status its load set; one that
    // could not be opened, the reason.
    if (!OpenStartupDrawing()) SetStatus(Texts::SelectDrawing);
    // Copies that earlier runs had to leave for a Jw_cad still running.
    program_.Printing().Copies().DeleteLeftovers();
}

bool MainWindow::CloseQuery() {
    // A print run processes messages between sheets; closing then would free
    // the drawing under it.
    return !program_.Printing().Busy();
}

void MainWindow::ShutDown() {
    WriteRecentFiles();
    // Copies whose Jw_cad is still running stay for it, recorded, until a
    // later start-up; closing waits only a moment.
    if (const auto note = program_.LeaveCopies([this] { return Services.Keyboard.EscapeHeld(); })) {
        // The window is closing: its status bar is not read any more.
        SetStatus(*note);
        Services.Dialogs.Inform(this, *note);
    }
    program_.Close(CurrentSettings());
}

void MainWindow::CloseWindow() { Close(); }

std::optional<TLoadedDrawing> MainWindow::LoadedDrawing() const {
    if (const auto& shown = program_.Documents().Current(); shown && !shown->Loaded.Path.empty()) return shown->Loaded;
    return std::nullopt;
}

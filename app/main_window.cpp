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

namespace {
const TBounds kDesignBounds{192, 107, 438, 308};

std::string Text(std::string_view t) { return std::string(t); }

std::string WholeNumber(double v) { return FormatFixed(0, v); }
}  // namespace

MainWindow::MainWindow(TServices services) : TForm(services) {
    SetBounds(kDesignBounds);
    SetCaption(Text(Texts::FormCaption));
    FontName = Text(Texts::FontName);
    FontHeight = 12;

    StatusBar.Bounds = {0, 0, 0, 19};
    StatusBar.Align = TAlign::Bottom;
    DrawingPanel.Bounds = {0, 0, 0, 25};
    DrawingPanel.Align = TAlign::Top;
    DrawingPanel.TabOrder = 0;
    OpenButton.Parent = &DrawingPanel;
    OpenButton.Bounds = {0, 0, 129, 25};
    OpenButton.SetCaption(Text(Texts::OpenButtonCaption));
    OpenButton.TabOrder = 0;
    DrawingNameLabel.Parent = &DrawingPanel;
    DrawingNameLabel.Bounds = {136, 6, 0, 0};
    DrawingNameLabel.SetCaption(Text(Texts::DrawingNameLabelCaption));
    SheetList.Align = TAlign::Client;
    SheetList.ItemHeight = 12;
    SheetList.MultiSelect = true;
    SheetList.Hint = Text(Texts::ListHint);
    SheetList.ShowHint = true;
    SheetList.TabOrder = 2;
    ControlPanel.Bounds = {0, 0, 0, 62};
    ControlPanel.Align = TAlign::Bottom;
    ControlPanel.TabOrder = 1;
    PrefixLabel.Parent = &ControlPanel;
    PrefixLabel.Bounds = {8, 8, 0, 0};
    PrefixLabel.SetCaption(Text(Texts::PrefixLabelCaption));
    PrefixEdit.Parent = &ControlPanel;
    PrefixEdit.Bounds = {56, 4, 65, 20};
    PrefixEdit.TabOrder = 0;
    SuffixLabel.Parent = &ControlPanel;
    SuffixLabel.Bounds = {128, 8, 0, 0};
    SuffixLabel.SetCaption(Text(Texts::SuffixLabelCaption));
    SuffixEdit.Parent = &ControlPanel;
    SuffixEdit.Bounds = {176, 4, 65, 20};
    SuffixEdit.TabOrder = 1;
    SelectAllButton.Parent = &ControlPanel;
    SelectAllButton.Bounds = {248, 4, 57, 20};
    SelectAllButton.SetCaption(Text(Texts::SelectAllButtonCaption));
    SelectAllButton.TabOrder = 2;
    SelectNoneButton.Parent = &ControlPanel;
    SelectNoneButton.Bounds = {312, 4, 57, 20};
    SelectNoneButton.SetCaption(Text(Texts::SelectNoneButtonCaption));
    SelectNoneButton.TabOrder = 3;
    PrintButton.Parent = &ControlPanel;
    PrintButton.Bounds = {8, 28, 97, 25};
    PrintButton.SetCaption(Text(Texts::PrintButtonCaption));
    PrintButton.Hint = Text(Texts::ListHint);
    PrintButton.ShowHint = true;
    PrintButton.TabOrder = 4;
    CloseButton.Parent = &ControlPanel;
    CloseButton.Bounds = {112, 28, 65, 25};
    CloseButton.SetCaption(Text(Texts::CloseButtonCaption));
    CloseButton.TabOrder = 5;
    PrinterLabel.Parent = &ControlPanel;
    PrinterLabel.Bounds = {184, 28, 0, 0};
    PrinterLabel.SetCaption(Text(Texts::PrinterLabelCaption));
    PaperLabel.Parent = &ControlPanel;
    PaperLabel.Bounds = {184, 44, 0, 0};
    PaperLabel.SetCaption(Text(Texts::PaperLabelCaption));

    OpenDialog.DefaultExt = ".jww";
    OpenDialog.Filter = Text(Texts::OpenFilter);

    OpenButton.OnClick = [this] { OpenChosenDrawing(); };
    PrintButton.OnClick = [this] { PrintSelectedSheets(); };
    CloseButton.OnClick = [this] { CloseWindow(); };
    SelectAllButton.OnClick = [this] { SelectAllSheets(); };
    SelectNoneButton.OnClick = [this] { SelectNoSheets(); };
}

MainWindow::~MainWindow() = default;

std::vector<TWidget*> MainWindow::Widgets() {
    return {&StatusBar, &DrawingPanel, &OpenButton, &DrawingNameLabel, &ControlPanel, &PrefixLabel, &PrefixEdit, &SuffixLabel, &SuffixEdit,
            &SelectAllButton,    &SelectNoneButton, &PrintButton, &CloseButton, &PrinterLabel, &PaperLabel, &SheetList};
}

void MainWindow::SetStatus(std::string_view text) { StatusBar.SetSimpleText(std::string(text)); }

void MainWindow::StartUp() {
    auto& services = Services;
    const auto exe = services.Application.ExeName();
    // A program folder without a Shift_JIS name leaves every file name empty,
    // and nothing is read or written beside the program.
    ProgramFolder.clear();
    SettingsFileName.clear();
    if (const auto folder = PathToSjis(exe.parent_path())) {
        ProgramFolder = *folder;
        if (ProgramFolder.empty() || (ProgramFolder.back() != '\\' && ProgramFolder.back() != '/'))
            ProgramFolder += PathSeparator();
    }
    if (const auto settings = PathToSjis(std::filesystem::path(exe).replace_extension(".dat")))
        SettingsFileName = *settings;

    LoadSettings(SettingsFileName);
    ReadRecentFiles();

    ClearBoundImages();
    ImageFolder.clear();
    if (!ProgramFolder.empty()) {
        if (const auto folder = ToPath(ProgramFolder + "TEMP" + PathSeparator())) {
            ImageFolder = *folder;
            std::error_code ignored;
            std::filesystem::create_directory(ImageFolder, ignored);
        }
    }

    Drawing = std::make_unique<TJwwData>();

    auto& printer = services.Printer;
    // A printer whose sizes cannot be measured is shown by name only.
    const bool usable = PrinterUsable(printer);
    if (usable) {
        PaperWidth = RoundDigits(PaperWidthMM(printer), 0);
        PaperHeight = RoundDigits(PaperHeightMM(printer), 0);
    }
    PrinterLabel.SetCaption(Text(Texts::PrinterLabel) + GetPrinterName(printer));
    if (usable) {
        PaperLabel.SetCaption(Text(Texts::PaperSizeLabel) + WholeNumber(PaperWidth) +
                          Text(Texts::PaperSizeMiddle) + WholeNumber(PaperHeight) +
                          Text(Texts::PaperSizeEnd));
    }

    if (Peer) Peer->AcceptDroppedFiles(*this);
    OpenStartupDrawing();
    SetStatus(Texts::SelectDrawing);
}

bool MainWindow::CloseQuery() {
    // A print run processes messages between sheets; closing then would free
    // the drawing under it.
    return !printing_;
}

void MainWindow::ShutDown() {
    WriteRecentFiles();
    DeletePrintCopies();
    DeleteBoundImageFiles();
    if (!ImageFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove(ImageFolder, ignored);  // only when empty
    }
    ClearBoundImages();
    Drawing.reset();
    SaveSettings(SettingsFileName);
}

void MainWindow::CloseWindow() { Close(); }

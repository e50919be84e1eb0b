// The main window: its components, start-up and close, opening drawings,
// the sheet list and the print run.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/document.h"
#include "app/jwcad_registry.h"
#include "app/print_copies.h"
#include "app/print_run.h"
#include "app/printing.h"
#include "app/program.h"
#include "app/run_log.h"
#include "app/settings.h"
#include "app/sheet_printer.h"
#include "app/texts.h"
#include "render/display_list.h"
#include "drawing/jwwunit.h"
#include "toolkit/form.h"
#include "toolkit/services.h"
#include "toolkit/sheet_preview.h"
#include "sheets/sheet_set.h"
#include "toolkit/widgets.h"

class MainWindow : public TForm {
public:
    explicit MainWindow(TServices services);
    ~MainWindow() override;

    // The widget table is laid out by hand, one widget to a declaration.
    // clang-format off
    // Components, each declared once: parent, designed bounds (96 dpi),
    // alignment, tab order, hint, caption and handler. The order is the
    // creation order (see toolkit/widgets.h): the status bar takes the
    // bottom edge before the control panel, the list fills what is left.
    TStatusBar StatusBar{*this, "StatusBar", {.Bounds = {0, 0, 0, 19}, .Align = TAlign::Bottom}};
    // Two rows: the drawing opened and its name; under them the set's buttons.
    TPanel DrawingPanel{*this, "DrawingPanel", {.Bounds = {0, 0, 0, 52}, .Align = TAlign::Top, .TabOrder = 0}};
    TButton OpenButton{*this, "OpenButton", {.Parent = &DrawingPanel, .Bounds = {0, 0, 129, 25}, .TabOrder = 0},
                       Texts::OpenButtonCaption, [this] { OpenChosenDrawing(); }};
    // The set of drawings: more added, the one shown taken out or moved in
    // the set's order (which is the list's and the print's).
    TButton AddDrawingButton{*this, "AddDrawingButton",
                             {.Parent = &DrawingPanel, .Bounds = {0, 27, 89, 25}, .TabOrder = 1, .Hint = Texts::AddHint},
                             Texts::AddButtonCaption, [this] { AddChosenDrawings(); }};
    TButton RemoveDrawingButton{*this, "RemoveDrawingButton",
                                {.Parent = &DrawingPanel, .Bounds = {96, 27, 97, 25}, .TabOrder = 2, .Hint = Texts::RemoveHint},
                                Texts::RemoveButtonCaption, [this] { RemoveShownDrawing(); }};
    TButton MoveUpButton{*this, "MoveUpButton", {.Parent = &DrawingPanel, .Bounds = {200, 27, 57, 25}, .TabOrder = 3, .Hint = Texts::MoveHint},
                         Texts::MoveUpButtonCaption, [this] { MoveShownDrawing(-1); }};
    TButton MoveDownButton{*this, "MoveDownButton", {.Parent = &DrawingPanel, .Bounds = {264, 27, 57, 25}, .TabOrder = 4, .Hint = Texts::MoveHint},
                           Texts::MoveDownButtonCaption, [this] { MoveShownDrawing(1); }};
    // The set kept in a file, to print again: its drawings in order, the
    // sheets chosen and the way of printing.
    TButton OpenSetButton{*this, "OpenSetButton", {.Parent = &DrawingPanel, .Bounds = {328, 27, 129, 25}, .TabOrder = 5, .Hint = Texts::OpenSetHint},
                          Texts::OpenSetButtonCaption, [this] { OpenChosenPrintSet(); }};
    TButton SaveSetButton{*this, "SaveSetButton", {.Parent = &DrawingPanel, .Bounds = {464, 27, 129, 25}, .TabOrder = 6, .Hint = Texts::SaveSetHint},
                          Texts::SaveSetButtonCaption, [this] { SavePrintSet(); }};
    TLabel DrawingNameLabel{*this, "DrawingNameLabel", {.Parent = &DrawingPanel, .Bounds = {136, 6, 0, 0}},
                            Texts::DrawingNameLabelCaption};
    TPanel ControlPanel{*this, "ControlPanel", {.Bounds = {0, 0, 0, 88}, .Align = TAlign::Bottom, .TabOrder = 1}};
    TLabel PrefixLabel{*this, "PrefixLabel", {.Parent = &ControlPanel, .Bounds = {8, 8, 0, 0}},
                       Texts::PrefixLabelCaption};
    TEdit PrefixEdit{*this, "PrefixEdit", {.Parent = &ControlPanel, .Bounds = {56, 4, 65, 20}, .TabOrder = 0}};
    TLabel SuffixLabel{*this, "SuffixLabel", {.Parent = &ControlPanel, .Bounds = {128, 8, 0, 0}},
                       Texts::SuffixLabelCaption};
    TEdit SuffixEdit{*this, "SuffixEdit", {.Parent = &ControlPanel, .Bounds = {176, 4, 65, 20}, .TabOrder = 1}};
    TButton SelectAllButton{*this, "SelectAllButton",
                            {.Parent = &ControlPanel, .Bounds = {248, 4, 57, 20}, .TabOrder = 2},
                            Texts::SelectAllButtonCaption, [this] { SelectAllSheets(); }};
    TButton SelectNoneButton{*this, "SelectNoneButton",
                             {.Parent = &ControlPanel, .Bounds = {312, 4, 57, 20}, .TabOrder = 3},
                             Texts::SelectNoneButtonCaption, [this] { SelectNoSheets(); }};
    TButton PrintButton{*this, "PrintButton",
                        {.Parent = &ControlPanel, .Bounds = {8, 28, 97, 25}, .TabOrder = 4, .Hint = Texts::ListHint},
                        Texts::PrintButtonCaption, [this] { PrintSelectedSheets(); }};
    TButton CloseButton{*this, "CloseButton", {.Parent = &ControlPanel, .Bounds = {112, 28, 65, 25}, .TabOrder = 5},
                        Texts::CloseButtonCaption, [this] { CloseWindow(); }};
    TLabel PrinterLabel{*this, "PrinterLabel", {.Parent = &ControlPanel, .Bounds = {184, 28, 0, 0}},
                        Texts::PrinterLabelCaption};
    TLabel PaperLabel{*this, "PaperLabel", {.Parent = &ControlPanel, .Bounds = {184, 44, 0, 0}},
                      Texts::PaperLabelCaption};
    // Multiple selection (Shift and Ctrl clicks), item height 12: the list's own defaults.
    TListBox SheetList{*this, "SheetList", {.Align = TAlign::Client, .TabOrder = 2, .Hint = Texts::ListHint}};
    // The drawing with its sheets' frames beside the list, and what the
    // check found under it.
    TPanel PreviewPanel{*this, "PreviewPanel", {.Bounds = {0, 0, 416, 0}, .Align = TAlign::Right, .TabOrder = 3}};
    TListBox FindingsList{*this, "FindingsList",
                          {.Parent = &PreviewPanel, .Bounds = {0, 0, 0, 84}, .Align = TAlign::Bottom, .TabOrder = 1}};
    TSheetPreview SheetPreview{*this, "SheetPreview", {.Parent = &PreviewPanel, .Align = TAlign::Client, .TabOrder = 0}};
    TOpenDialog OpenDialog;
    // Printing in order and the retry of the last run's failed sheets.
    TCheckBox InOrderCheck{*this, "InOrderCheck",
                           {.Parent = &ControlPanel, .Bounds = {8, 60, 97, 20}, .TabOrder = 6},
                           Texts::InOrderCheckCaption};
    TButton ReprintFailedButton{*this, "ReprintFailedButton",
                                {.Parent = &ControlPanel, .Bounds = {112, 58, 121, 25}, .TabOrder = 7},
                                Texts::ReprintFailedButtonCaption, [this] { ReprintFailedSheets(); }};
    // How the sheets reach paper: through Jw_cad (a copy per sheet) or drawn
    // by the program as one job on the printer the print dialog chooses.
    TPanel WayPanel{*this, "WayPanel", {.Parent = &ControlPanel, .Bounds = {376, 3, 230, 20}, .TabOrder = 8}};
    TRadioButton JwCadWayButton{*this, "JwCadWayButton", {.Parent = &WayPanel, .Bounds = {0, 1, 116, 18}, .TabOrder = 0, .Hint = Texts::WayHint},
                                Texts::JwCadWayCaption, nullptr, [this] { WayChanged(); }};
    TRadioButton DirectWayButton{*this, "DirectWayButton",
                                 {.Parent = &WayPanel, .Bounds = {122, 1, 104, 18}, .TabOrder = 1, .Hint = Texts::WayHint},
                                 Texts::DirectWayCaption, &JwCadWayButton, [this] { WayChanged(); }};
    // The selected sheets as one PDF file, through the PDF printer.
    TButton SavePdfButton{*this, "SavePdfButton", {.Parent = &ControlPanel, .Bounds = {240, 58, 105, 25}, .TabOrder = 9},
                          Texts::SavePdfButtonCaption, [this] { SaveSelectedSheetsAsPdf(); }};
    // The selected sheets as a PDF file each, in a folder the user chooses.
    TButton SavePdfsButton{*this, "SavePdfsButton",
                           {.Parent = &ControlPanel, .Bounds = {480, 58, 113, 25}, .TabOrder = 11},
                           Texts::SavePdfsButtonCaption, [this] { SaveSelectedSheetsAsPdfs(); }};
    // The printer and paper of the direct way, chosen before printing: the
    // frames, the labels and the check follow the choice at once.
    TButton PrinterSettingsButton{*this, "PrinterSettingsButton",
                                  {.Parent = &ControlPanel, .Bounds = {352, 58, 121, 25}, .TabOrder = 10},
                                  Texts::PrinterSettingsButtonCaption, [this] { ChoosePrinterSettings(); }};
    // The bar between the list and the preview: dragging it shares their
    // width (the preview's share is kept in the settings file).
    TSplitter PreviewSplitter{*this, "PreviewSplitter", {.Bounds = {0, 0, 5, 0}, .Align = TAlign::Right},
                              PreviewPanel, SheetList};

    // clang-format on

    // State (texts are Shift_JIS)
    std::string DrawingFolder;
    double PaperWidth = 0.0;
    double PaperHeight = 0.0;
    // Printing in order: how long to wait for one Jw_cad before going on.
    static constexpr int kDefaultWaitLimitSeconds = TJwCadWay::kDefaultWaitLimitSeconds;
    // Wider and taller than the first design (438 x 308): the preview pane
    // beside the list, the row of the in-order check box.
    static constexpr TBounds kDesignedBounds = kDefaultWindowBounds;
    // The preview's share of the width beside the list when the settings
    // file has none: 416 pixels at the designed size, as before the bar.
    static constexpr double kDefaultPreviewShare = ::kDefaultPreviewShare;
    int WaitLimitSeconds = kDefaultWaitLimitSeconds;
    // The printer that writes the PDF file (settings line 12).
    static constexpr std::string_view kDefaultPdfPrinter = ::kDefaultPdfPrinter;
    std::string PdfPrinterName{kDefaultPdfPrinter};
    // The print set file saved or opened last (settings line 13; Shift_JIS,
    // empty when none).
    std::string LastPrintSetName;
    // The PDF ways' files as a print set names them: the one PDF's file, and
    // the folder and name pattern of a PDF per sheet (Shift_JIS).
    std::string PdfFileName;
    std::string PdfFolder;
    std::string PdfNamePattern;
    // Jw_cad's recent-file entries 1..10 in the registry's own form; element
    // n - 1 holds entry n, nullopt when it was missing.
    TRecentFiles RecentFiles;

    // Events
    void StartUp() override;
    bool CloseQuery() override;
    void ShutDown() override;
    void WMDropFiles(TDropFilesMessage& message) override;
    // Checks drawings of the set not yet checked; deletes the copies whose
    // Jw_cad has ended since.
    void Timer() override;
    // The open dialog: one drawing chosen is opened alone (a set of one);
    // several are added to the set.
    void OpenChosenDrawing();
    // The open dialog, every drawing chosen added to the set.
    void AddChosenDrawings();
    // The drawing shown leaves the set, or moves `by` places in its order.
    void RemoveShownDrawing();
    void MoveShownDrawing(int by);
    // The selected sheets, with the prefix, suffix and order the window shows.
    void PrintSelectedSheets();
    // The selected sheets into one PDF file the save dialog names.
    void SaveSelectedSheetsAsPdf();
    // The selected sheets into a PDF file each, in the folder the folder
    // dialog chooses, named by the set's pattern; files already there are
    // replaced only when the one question that lists them is answered yes.
    void SaveSelectedSheetsAsPdfs();
    // The open dialog: a print set file read into the window (its drawings,
    // sheets chosen and way); the save dialog: the window's set written.
    void OpenChosenPrintSet();
    void OpenPrintSet(const std::string& fileName);
    void SavePrintSet();
    void SavePrintSetAs(const std::string& fileName);
    // The printer settings dialog of the direct way: printer, paper and
    // orientation, chosen without printing.
    void ChoosePrinterSettings();
    // The way of printing chosen: what only the Jw_cad way uses follows it.
    void WayChanged();
    // The way of that kind with the options the window shows.
    TPrintWay WayOf(TWayKind kind) const;
    // The request of what the window shows: the sheets of the drawing shown,
    // those selected, and the way the buttons show with its options.
    TPrintRequest PrintRequest() const;
    // Checks the request, asks, and runs it; the list shows the request's
    // sheets as selected, and no other control is read or changed.
    void PrintSheets(const TPrintRequest& request);
    void CloseWindow();
    void SelectAllSheets();
    void SelectNoSheets();
    // Prints again exactly the sheets of the last run that did not print
    // (the list shows them selected).
    void ReprintFailedSheets();

    // Steps
    void OpenDrawing(const std::string& fileName);
    // Adds the drawings named (Shift_JIS; a folder gives its drawings,
    // sorted by name) after those of the set; a drawing already there is
    // not listed again. Says what was added.
    void AddDrawings(const std::vector<std::string>& names);
    void DeletePrintCopies();
    bool ReadExchangeFile(std::string& fileName);
    // The settings file read into the controls, and the controls written
    // to it.
    void LoadSettings(const std::string& fileName);
    void SaveSettings(const std::string& fileName);
    // What the controls and the window's state say now.
    TSettings CurrentSettings() const;
    void ApplySettings(const TSettings& settings);
    void GetJwCadOpenCommand(std::string& command);
    void ReadRecentFiles();
    void WriteRecentFiles();
    // The list's lines, the pane and the status of the drawing shown.
    void BuildSheetList();
    // The drawing as drawn for its load, every sheet framed on its set's
    // paper, and the check's findings: the preview pane, the findings list
    // and the count in the status bar.
    // `checkLater`: a drawing of a set just listed is checked from the
    // timer, its frames flagged then (FrameFlags).
    void BuildPreview(const TDocument& document, bool checkLater = false);
    // The frames to flag: those that overlap others and, once the drawing is
    // checked, those its findings name.
    std::vector<bool> FrameFlags(const TDocument& document) const;

    // The paper the sheets of a way are framed on: for the direct way the
    // printer and paper chosen in its dialogs, else (and before any choice)
    // the default printer's, as Jw_cad prints on it.
    sheets::PaperFacts FramingPaper(TWayKind way);
    // The printer and paper the labels show and the frames lie on, and the
    // way they belong to: the way the buttons show.
    TWayKind WayShown() const;

    // The program apart from its window: its folder and files, the drawings
    // loaded (the one shown, with its sheets and frames; the images they
    // carry go into TEMP beside the program) and printing.
    TProgram& Program() { return program_; }
    TDocuments& Documents() { return program_.Documents(); }
    const TDocuments& Documents() const { return program_.Documents(); }
    // The drawing last opened, and how it read; nullopt before the first.
    std::optional<TLoadedDrawing> LoadedDrawing() const;
    // True while a print run is going on.
    bool Printing() const { return program_.Printing().Busy(); }
    // Sheets of the last print run that could not be written or started, or
    // that the printer refused.
    int LastRunFailures() const { return program_.Printing().History().Failures(); }
    // Keys of the sheets of the last run that did not print (not written,
    // not started, or stopped before their turn).
    std::set<std::string> LastRunFailedKeys() const { return program_.Printing().History().FailedKeys(); }
    // Where the runs are logged: Mulsheet.log in the program's folder.
    std::string RunLogName() const { return program_.RunLogName(); }
    // How each sheet of the last run ended, in the run's order.
    const std::vector<TSheetResult>& LastRun() const { return program_.Printing().History().Sheets(); }
    // How the last click of the print button ended.
    using TPrintOutcome = TPrintHistory::TOutcome;
    TPrintOutcome LastRunOutcome() const { return program_.Printing().History().Outcome(); }

    // The copies written so far stay when the program closes, and later.
    void KeepPrintCopies() { program_.Printing().Copies().KeepAll(); }
    // The copies and the Jw_cads started on them.
    const TPrintCopies& Copies() const { return program_.Printing().Copies(); }
    // How long closing waits for Jw_cads still running before it leaves
    // them, with their copies, to a later start-up.
    static constexpr int kCloseGraceMs = TProgram::kCloseGraceMs;

private:
    // Opens the drawing named on the command line or in the exchange file;
    // false when nothing was opened nor said.
    bool OpenStartupDrawing();
    // Opens a file the user chose; says why when it is no drawing.
    void OpenChosenFile(const std::string& name);
    bool IsLoadedDrawing(const std::string& fileName) const;
    void SetStatus(std::string_view text);
    void SetPrintControls(bool enabled);
    // What the ways' sheet printers work with.
    TPrintingServices PrintingServices();
    // Selects exactly the request's lines, when it is of this list.
    void ShowChosen(const TPrintRequest& request);
    class TPrintView;

    // The frames follow the list's selection, and the pane the drawing of
    // the sheet last chosen; a click on a frame turns its line.
    void SelectionChanged();
    void FrameClicked(size_t frame);
    // The list's first line of the drawing's sheets.
    int FirstLineOf(const TDocument& document) const;
    // The drawing a list line is of; null beyond the list.
    std::shared_ptr<TDocument> DrawingOfLine(int line) const;
    // The pane shows the drawing: its frames, findings and selection.
    void ShowDrawing(const std::shared_ptr<TDocument>& document);
    // The label and the buttons of the set follow the drawing shown.
    void ShowSetControls();
    std::vector<bool> shownSelection_;  // the list's selection as last seen
    // What opening a print set found (a problem of the file, a drawing
    // changed since, a sheet gone): shown first among the findings until
    // the set changes.
    std::vector<std::string> setNotes_;
    // The printer that writes PDF files is there; otherwise says so.
    bool PdfPrinterThere();
    // The request of the selected sheets into PDF files of that way; nullopt
    // once the run or a note has said why nothing can be asked for.
    std::optional<TPrintRequest> PdfRequest(TWayKind kind);
    // The findings list's lines: what opening a set found, then every
    // drawing's findings (of a set of one, the drawing shown's). Of a set,
    // only drawings checked already; `unchecked` counts the others.
    std::vector<std::string> FindingLines(const TDocument& shown, size_t& unchecked) const;
    // The findings list and their count beside the status; while drawings
    // of the set are still to be checked, checks them a few at a time from
    // the timer, so that a set of many drawings is listed at once.
    void ShowFindings(const TDocument& shown);
    // `all`: every drawing left at once (a print's question counts them).
    void CheckSomeDrawings(bool all = false);
    bool checking_ = false;
    // The timer runs while drawings are to be checked or copies are held.
    void KeepTimer();
    int ticksSinceCollect_ = 0;

    // The labels of the way's printer and paper.
    void ShowPrinter(TWayKind way);
    // The frames, the pane and the findings on the way's paper, when the
    // frames shown lie on another; the list and its selection stay.
    void FrameSheets(TWayKind way);
    // The page printer's choice for the direct way is taken as the window's.
    void DirectPrinterChosen();
    // The frames shown lie on the paper chosen for the direct way.
    bool FramedOnChosenPrinter() const;

    // The printer and paper chosen for the direct way; nullopt before the
    // first choice (the print dialog then starts on the default printer).
    struct TChosenPrinter {
        std::string Name;
        sheets::PaperFacts Paper;
    };
    std::optional<TChosenPrinter> directPrinter_;
    std::string defaultPrinterName_;  // the default printer's, at start-up
    TProgram program_{Services.Locks};
};

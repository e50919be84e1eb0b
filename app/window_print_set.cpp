// The window's print set files: the set shown written to a file, and a file
// read back into the window as the set it keeps (its drawings in order, the
// sheets chosen in each and the way of printing with its options).
#include <algorithm>

#include "app/file_names.h"
#include "app/main_window.h"
#include "app/print_set_file.h"
#include "app/print_sheet.h"
#include "app/sheet_file_names.h"
#include "app/texts.h"

namespace {

// Carries the window's drawings, chosen sheets and print options to a text file and back. Opening
// puts the options into the controls first, then loads the drawings, builds the sheet list, and
// last turns the stored sheet keys into a selection by row. Saving walks the same data the other
// way, reading the controls and the selected rows. Both directions match by position: entry i of
// SheetsOf is row i of SheetList, so the list must be built from the documents as they stand.
// Neither dialog opens while a print run is busy.
TSetWayKind SetWayKindOf(TWayKind kind) {
    switch (kind) {
        case TWayKind::JwCad: break;
        case TWayKind::PrinterJob: return TSetWayKind::PrinterJob;
        case TWayKind::PdfFile: return TSetWayKind::PdfFile;
        case TWayKind::PdfPerSheet: return TSetWayKind::PdfPerSheet;
    }
    return TSetWayKind::JwCad;
}

}  // namespace

void MainWindow::OpenChosenPrintSet() {
    if (program_.Printing().Busy()) return;
    TOpenDialog dialog;
    dialog.Filter = std::string(Texts::SetFilter);
    dialog.DefaultExt = "txt";
    dialog.InitialDir = LastPrintSetName.empty() ? DrawingFolder : ExtractFilePath(LastPrintSetName);
    dialog.FileName = ExtractFileName(LastPrintSetName);
    if (!Services.Dialogs.ExecuteOpenDialog(this, dialog)) {
        if (dialog.ChosenNameNotShiftJis) SetStatus(Texts::FileNameNotShiftJis);
        return;
    }
    DeletePrintCopies();
    OpenPrintSet(dialog.FileName);
}

// Every refusal down to the empty-set check returns before anything in the window changes, so an
// unreadable or empty file leaves the present drawings and options alone.
void MainWindow::OpenPrintSet(const std::string& fileName) {
    const auto path = ToPath(fileName);
    if (!path) return SetStatus(Texts::FileNameNotShiftJis);
    const TSetRead read = ReadPrintSet(*path);
    if (!read.Read) {
        const std::string why = read.Problems.empty() ? fileName : SetProblemMessage(read.Problems.front());
        return SetStatus(std::string(Texts::SetNotRead) + why);
    }
    if (read.Set.Drawings.empty()) return SetStatus(std::string(Texts::SetEmpty) + fileName);
    TBusy busy(*this);
    LastPrintSetName = fileName;

    // The way first: the drawings are framed on its paper.
    const TSetWay& way = read.Set.Way;
    // These members are what WayOf reads when a run is requested; PdfFileName and PdfFolder also
    // become the proposals of the PDF dialogs.
    PrefixEdit.SetText(way.Prefix);
    SuffixEdit.SetText(way.Suffix);
    InOrderCheck.SetChecked(way.InOrder);
    WaitLimitSeconds = way.WaitLimitSeconds;
    // The buttons show two ways only. A set whose kind is PdfFile or PdfPerSheet leaves them as
    // they were, while its PDF names are still taken over below.
    if (way.Kind == TSetWayKind::PrinterJob)
        DirectWayButton.SetChecked(true);
    else if (way.Kind == TSetWayKind::JwCad)
        JwCadWayButton.SetChecked(true);
    PdfFileName = way.PdfFile;
    PdfFolder = way.PdfFolder;
    PdfNamePattern = way.PdfNamePattern;
    // Has to follow the buttons: which controls are enabled depends on whether DirectWayButton is
    // checked.
    SetPrintControls(true);
    ShowPrinter(WayShown());

    // A new set: the drawings in the file's order, one that is gone or no
    // longer reads kept with its reason.
    program_.Printing().History().DrawingChanged();
    ReprintFailedButton.SetEnabled(false);
    TDocuments& documents = program_.Documents();
    // The set brings no printer with it. For the direct way this is the paper of the printer
    // already chosen in this window, or the default printer's if none was.
    const sheets::PaperFacts paper = FramingPaper(WayShown());
    std::vector<std::string> notes;
    for (const auto& problem : read.Problems) notes.push_back(SetProblemMessage(problem));
    // Stays true until a drawing is really loaded, not merely until the first entry is passed. If
    // entry 0 has no usable path and entry 1 does, entry 1 goes through Load and the later ones
    // through Add.
    bool first = true;
    for (const auto& drawing : read.Set.Drawings) {
        const auto drawingPath = ToPath(drawing.Path);
        if (!drawingPath) continue;
        const auto document = first ? documents.Load(drawing.Path, *drawingPath, paper)
                                    : documents.Add(drawing.Path, *drawingPath, paper);
        first = false;
        const std::string name = "[" + DrawingShortName(*document) + "] ";
        // Compared only when the set holds a stamp and the drawing is there; a missing one gets
        // neither this note nor one for each of its keys.
        if (drawing.Stamp && !document->Loaded.Missing && StampOf(*drawingPath) != drawing.Stamp)
            notes.push_back(name + std::string(Texts::DrawingChangedSinceSet) + drawing.Path);
        // A sheet the set chose that the drawing no longer has is said, not guessed.
        for (const auto& key : drawing.Keys) {
            const auto& sheets = document->Sheets.scan.sheets;
            if (std::none_of(sheets.begin(), sheets.end(), [&](const auto& sheet) { return sheet.key == key; }) &&
                !document->Loaded.Missing)
                notes.push_back(name + std::string(Texts::SheetGoneFromSetBegin) + key +
                                std::string(Texts::SheetGoneFromSetEnd));
        }
    }
    if (first) return SetStatus(std::string(Texts::SetEmpty) + fileName);  // no drawing had a path here
    DrawingFolder = ExtractFilePath(documents.All().front()->Loaded.Path);
    documents.Show(documents.All().front());
    setNotes_ = std::move(notes);
    BuildSheetList();

    // The sheets the set chose, each in its own drawing.
    const auto sheets = SheetsOf(documents);
    // Matched by the exact path text, then by key. The flag is assigned rather than accumulated,
    // so if a path is listed twice, the later entry's keys decide.
    std::vector<bool> selected(sheets.size(), false);
    for (size_t i = 0; i < sheets.size(); ++i) {
        for (const auto& drawing : read.Set.Drawings) {
            if (sheets[i].DrawingPath() != drawing.Path) continue;
            selected[i] = std::find(drawing.Keys.begin(), drawing.Keys.end(), sheets[i].Key()) != drawing.Keys.end();
        }
    }
    shownSelection_ = selected;
    SheetList.SetSelection(selected);
    SelectionChanged();
    const std::string status =
        std::string(Texts::SetOpened) + fileName + "  " +
        (documents.Count() == 1 ? SheetListStatus(*documents.Current()) : SetListStatus(documents));
    SetStatus(status);
}

void MainWindow::SavePrintSet() {
    if (program_.Printing().Busy()) return;
    if (program_.Documents().Count() == 0) return SetStatus(Texts::NoSetToSave);
    TOpenDialog dialog;
    dialog.Filter = std::string(Texts::SetFilter);
    dialog.DefaultExt = "txt";
    dialog.Options.FileMustExist = false;
    dialog.Options.OverwritePrompt = true;
    if (!LastPrintSetName.empty()) {
        dialog.InitialDir = ExtractFilePath(LastPrintSetName);
        dialog.FileName = ExtractFileName(LastPrintSetName);
    } else {
        // Named after the first drawing, beside it.
        const std::string& first = program_.Documents().All().front()->Loaded.Path;
        const std::string name = ExtractFileName(first);
        dialog.InitialDir = ExtractFilePath(first);
        // The extension's length includes its dot: "plan.jww" has 8 characters, less 4 leaves
        // "plan", giving "plan.txt".
        dialog.FileName = name.substr(0, name.size() - ExtractFileExt(name).size()) + ".txt";
    }
    if (!Services.Dialogs.ExecuteSaveDialog(this, dialog)) {
        if (dialog.ChosenNameNotShiftJis) SetStatus(Texts::FileNameNotShiftJis);
        return;
    }
    SavePrintSetAs(dialog.FileName);
}

// A drawing with no sheet selected is still written, with an empty key list, so reopening brings
// it back with nothing chosen in it. One without a path is left out, since it could not be loaded
// again.
void MainWindow::SavePrintSetAs(const std::string& fileName) {
    TPrintSet set;
    // The way the buttons show, with every option the window holds.
    set.Way.Kind = SetWayKindOf(WayShown());
    set.Way.Prefix = PrefixEdit.Text();
    set.Way.Suffix = SuffixEdit.Text();
    set.Way.InOrder = InOrderCheck.Checked();
    set.Way.WaitLimitSeconds = WaitLimitSeconds;
    set.Way.PdfFile = PdfFileName;
    set.Way.PdfFolder = PdfFolder;
    // An empty pattern is written out as the default one, so the file states the naming in use.
    set.Way.PdfNamePattern = PdfNamePattern.empty() ? std::string(DefaultSheetPdfPattern()) : PdfNamePattern;
    const auto sheets = SheetsOf(program_.Documents());
    for (const auto& document : program_.Documents().All()) {
        if (document->Loaded.Path.empty()) continue;
        TSetDrawing drawing{document->Loaded.Path, {}, std::nullopt};
        // Without a path the stamp stays empty, and opening the set then skips the comparison.
        if (const auto path = ToPath(document->Loaded.Path)) drawing.Stamp = StampOf(*path);
        // Each drawing picks its own rows out of the whole list. With rows 0 to 2 from one drawing
        // and 3 to 4 from another, selecting 1 and 4 gives each drawing one key. The double bound
        // keeps the index inside both the list and the sheets.
        for (int i = 0; i < SheetList.Count() && i < static_cast<int>(sheets.size()); ++i)
            if (SheetList.Selected(i) && sheets[i].Drawing == document) drawing.Keys.push_back(sheets[i].Key());
        set.Drawings.push_back(std::move(drawing));
    }
    std::string error;
    const auto path = ToPath(fileName);
    // When the name has no path form nothing is written and error is still empty, so the message
    // shows the file name instead.
    if (!path || !WritePrintSet(*path, set, error))
        return SetStatus(std::string(Texts::SetNotSaved) + (path ? error : fileName));
    // Remembered only after a successful write; a failed save leaves the earlier name as the next
    // proposal.
    LastPrintSetName = fileName;
    SetStatus(std::string(Texts::SetSaved) + fileName);
}

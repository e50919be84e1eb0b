// The window's view of the drawing shown: the sheet list (one line per
// print-origin mark, numbered and sorted), the preview beside it (the drawing
// drawn once per load, every sheet's frame on the paper shown) and what the
// check finds.
#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "app/file_names.h"
#include "app/main_window.h"
#include "app/printer_facts.h"
#include "common/number_text.h"
#include "render/check.h"
#include "sheets/frame_overlaps.h"
#include "sheets/sheet_set.h"

namespace {
// Findings that say something is wrong with a sheet's own frame.
bool FlagsFrame(render::FindingKind kind) {
    return kind == render::FindingKind::FramesOverlap || kind == render::FindingKind::CutByFrame ||
           kind == render::FindingKind::EmptySheet;
}
}  // namespace

void MainWindow::BuildSheetList() {
    // The scan gives the lines in the list's order, generated keys after the
    // others; the list box must not sort them again.
    SheetList.SetSorted(false);
    const TDocuments& documents = program_.Documents();
    if (documents.Count() == 0) {
        setNotes_.clear();
        SheetList.SetItems({});
        shownSelection_.clear();
        FindingsList.SetItems({});
        SheetPreview.SetScene(nullptr, {});
        SheetPreview.SetNotice(std::string(Texts::NoDrawingNotice));
        StatusBar.SetSideText(std::string());
        ShowSetControls();
        SetStatus(Texts::SelectDrawing);
        return;
    }
    if (!documents.Current()) program_.Documents().Show(documents.All().front());
    // All at once: a control told line by line repaints per line.
    SheetList.SetItems(SetLines(documents));
    shownSelection_.assign(static_cast<size_t>(SheetList.Count()), false);
    BuildPreview(*documents.Current(), documents.Count() > 1);
    SelectAllSheets();
    ShowSetControls();
    SetStatus(documents.Count() == 1 ? SheetListStatus(*documents.Current()) : SetListStatus(documents));
}

int MainWindow::FirstLineOf(const TDocument& document) const {
    int line = 0;
    for (const auto& d : program_.Documents().All()) {
        if (d.get() == &document) return line;
        line += static_cast<int>(d->Sheets.scan.sheets.size());
    }
    return line;
}

std::shared_ptr<TDocument> MainWindow::DrawingOfLine(int line) const {
    if (line < 0) return nullptr;
    for (const auto& d : program_.Documents().All()) {
        const int count = static_cast<int>(d->Sheets.scan.sheets.size());
        if (line < count) return d;
        line -= count;
    }
    return nullptr;
}

void MainWindow::ShowDrawing(const std::shared_ptr<TDocument>& document) {
    if (!document || document == program_.Documents().Current()) return;
    TBusy busy(*this);
    program_.Documents().Show(document);
    BuildPreview(*document);
    ShowSetControls();
    SelectionChanged();
}

void MainWindow::ShowSetControls() {
    const TDocuments& documents = program_.Documents();
    const auto& shown = documents.Current();
    const bool several = documents.Count() > 1;
    const bool idle = !program_.Printing().Busy();
    RemoveDrawingButton.SetEnabled(idle && shown != nullptr);
    const size_t at = shown ? documents.IndexOf(*shown) : 0;
    MoveUpButton.SetEnabled(idle && several && at > 0);
    MoveDownButton.SetEnabled(idle && several && at + 1 < documents.Count());
    AddDrawingButton.SetEnabled(idle);
    // The label names the drawing shown, and in a set its place there.
    std::string caption = shown ? shown->Loaded.Path : std::string(Texts::DrawingNameLabelCaption);
    if (shown && several)
        caption = "(" + std::to_string(at + 1) + "/" + std::to_string(documents.Count()) + ") " + caption;
    DrawingNameLabel.SetCaption(caption);
}

void MainWindow::SelectAllSheets() { SheetList.SelectAll(true); }

void MainWindow::SelectNoSheets() { SheetList.SelectAll(false); }

std::vector<bool> MainWindow::FrameFlags(const TDocument& document) const {
    const sheets::SheetScan& scan = document.Sheets.scan;
    // One flag per sheet: the check lists only so many overlapping pairs,
    // so overlaps are flagged from the frames themselves.
    std::vector<bool> flags = sheets::OverlapFlags(document.Sheets.frames);
    if (!document.Checked()) return flags;
    std::unordered_set<std::string_view> flagged;
    for (const auto& finding : document.Check()) {
        if (!FlagsFrame(finding.kind)) continue;
        for (const auto& key : finding.sheets) flagged.insert(key);
    }
    for (size_t i = 0; i < flags.size() && i < scan.sheets.size(); ++i)
        flags[i] = flags[i] || flagged.count(scan.sheets[i].key) > 0;
    return flags;
}

void MainWindow::BuildPreview(const TDocument& document, bool checkLater) {
    const std::shared_ptr<const render::DisplayList>& list = document.List;
    const sheets::SheetScan& scan = document.Sheets.scan;
    const std::vector<sheets::SheetFrame>& frames = document.Sheets.frames;
    if (!checkLater) document.Check();
    const std::vector<bool> flags = FrameFlags(document);
    std::vector<TSheetPreview::Frame> shown;
    for (size_t i = 0; i < frames.size(); ++i) {
        TSheetPreview::Frame f;
        f.Key = scan.sheets[i].key;
        f.Label = f.Key + " " + FormatGeneral(frames[i].scalePercent) + "%";
        f.Paper = frames[i].paper;
        f.Printable = frames[i].printable;
        f.Flagged = flags[i];
        shown.push_back(std::move(f));
    }
    // Without a sheet the first thing to say is how to mark one; in a set,
    // every drawing's findings, each after its drawing's name.
    const bool noSheets = scan.sheets.empty();
    ShowFindings(document);
    SheetPreview.SetScene(list, std::move(shown));
    SheetPreview.SetNotice(noSheets ? std::string(Texts::NoMarksNotice) : std::string());
}

std::vector<std::string> MainWindow::FindingLines(const TDocument& shown, size_t& unchecked) const {
    const TDocuments& documents = program_.Documents();
    std::vector<std::string> lines = setNotes_;
    unchecked = 0;
    for (auto& message : documents.Count() > 1 ? CheckedSetFindingMessages(documents, unchecked)
                                               : FindingMessages(shown, shown.Check()))
        lines.push_back(std::move(message));
    return lines;
}

void MainWindow::ShowFindings(const TDocument& shown) {
    size_t unchecked = 0;
    FindingsList.SetItems(FindingLines(shown, unchecked));
    // What the check found stays counted beside the messages; while it
    // goes on, how far it is.
    const size_t total = program_.Documents().Count();
    if (unchecked > 0)
        StatusBar.SetSideText(std::string(Texts::CheckingDrawings) + std::to_string(total - unchecked) + "/" +
                              std::to_string(total));
    else
        StatusBar.SetSideText(FindingsList.Count() == 0
                                  ? std::string(Texts::NoFindings)
                                  : std::string(Texts::FindingCount) + std::to_string(FindingsList.Count()) +
                                        std::string(Texts::FindingCountEnd));
    checking_ = unchecked > 0;
    KeepTimer();
}

void MainWindow::CheckSomeDrawings(bool all) {
    if (!checking_) return;
    // A slice short enough for the window to answer between two.
    constexpr auto kSlice = std::chrono::milliseconds(40);
    const auto until = std::chrono::steady_clock::now() + kSlice;
    // The drawing shown first: its frames are flagged once it is checked.
    const auto& shown = program_.Documents().Current();
    if (shown && !shown->Loaded.Missing && !shown->Checked()) {
        shown->Check();
        SheetPreview.SetFramesFlagged(FrameFlags(*shown));
    }
    for (const auto& document : program_.Documents().All()) {
        if (!all && std::chrono::steady_clock::now() >= until) break;
        if (document->Loaded.Missing || document->Checked()) continue;
        document->Check();
    }
    if (shown)
        ShowFindings(*shown);
    else
        checking_ = false;
}

void MainWindow::SelectionChanged() {
    const int count = SheetList.Count();
    std::vector<bool> selected(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) selected[i] = SheetList.Selected(i);
    // The pane follows the drawing of the sheet last chosen: the drawing of
    // the lines just chosen when they are of one drawing (a click, a Ctrl
    // click); when they are of several (全ON), or none was chosen anew (a
    // click on a line chosen already), the pane keeps its drawing while a
    // sheet of it is chosen, else shows the first chosen sheet's.
    const auto& current = program_.Documents().Current();
    std::shared_ptr<TDocument> chosen;
    bool severalChosen = false;
    if (shownSelection_.size() == selected.size()) {
        for (int i = 0; i < count; ++i) {
            if (!selected[i] || shownSelection_[i]) continue;
            auto drawing = DrawingOfLine(i);
            if (!chosen)
                chosen = std::move(drawing);
            else if (drawing != chosen)
                severalChosen = true;
        }
    }
    shownSelection_ = selected;
    if (current && (!chosen || severalChosen)) {
        const int first = FirstLineOf(*current);
        const int lines = static_cast<int>(current->Sheets.scan.sheets.size());
        const bool shownHasOne =
            std::any_of(selected.begin() + std::min(first, count), selected.begin() + std::min(first + lines, count),
                        [](bool s) { return s; });
        const auto firstChosen = std::find(selected.begin(), selected.end(), true);
        chosen = shownHasOne || firstChosen == selected.end()
                     ? nullptr
                     : DrawingOfLine(static_cast<int>(firstChosen - selected.begin()));
    }
    if (chosen && chosen != current && !program_.Printing().Busy()) return ShowDrawing(chosen);
    if (!current) return;
    // All at once: the pane is drawn again once, not once per line.
    const int first = FirstLineOf(*current);
    const int lines = static_cast<int>(current->Sheets.scan.sheets.size());
    std::vector<bool> frames(static_cast<size_t>(lines), false);
    for (int i = 0; i < lines && first + i < count; ++i) frames[i] = selected[first + i];
    SheetPreview.SetFramesSelected(frames);
}

void MainWindow::FrameClicked(size_t frame) {
    const auto& current = program_.Documents().Current();
    if (program_.Printing().Busy() || !current || frame >= current->Sheets.scan.sheets.size()) return;
    const int line = FirstLineOf(*current) + static_cast<int>(frame);
    if (line >= SheetList.Count()) return;
    SheetList.SetSelected(line, !SheetList.Selected(line));
}

// The window's view of the drawing shown: the sheet list (one line per
// print-origin mark, numbered and sorted), the preview beside it (the drawing
// drawn once per load, every sheet's frame on the paper shown) and what the
// check finds.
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
    const auto& document = program_.Documents().Current();
    if (!document) return;
    // All at once: a control told line by line repaints per line.
    SheetList.SetItems(document->Lines());
    BuildPreview(*document);
    SelectAllSheets();
    SetStatus(SheetListStatus(*document));
}

void MainWindow::SelectAllSheets() { SheetList.SelectAll(true); }

void MainWindow::SelectNoSheets() { SheetList.SelectAll(false); }

void MainWindow::BuildPreview(const TDocument& document) {
    const std::shared_ptr<const render::DisplayList>& list = document.List;
    const sheets::SheetScan& scan = document.Sheets.scan;
    const std::vector<sheets::SheetFrame>& frames = document.Sheets.frames;
    const auto findings = document.Check();

    // One flag per sheet: the check lists only so many overlapping pairs,
    // so overlaps are flagged from the frames themselves.
    const std::vector<bool> overlaps = sheets::OverlapFlags(frames);
    std::unordered_set<std::string_view> flagged;
    for (const auto& finding : findings) {
        if (!FlagsFrame(finding.kind)) continue;
        for (const auto& key : finding.sheets) flagged.insert(key);
    }
    std::vector<TSheetPreview::Frame> shown;
    for (size_t i = 0; i < frames.size(); ++i) {
        TSheetPreview::Frame f;
        f.Key = scan.sheets[i].key;
        f.Label = f.Key + " " + FormatGeneral(frames[i].scalePercent) + "%";
        f.Paper = frames[i].paper;
        f.Printable = frames[i].printable;
        f.Flagged = overlaps[i] || flagged.count(f.Key) > 0;
        shown.push_back(std::move(f));
    }
    // Without a sheet the first thing to say is how to mark one.
    const bool noSheets = scan.sheets.empty();
    FindingsList.SetItems(FindingMessages(document, findings));
    SheetPreview.SetScene(list, std::move(shown));
    SheetPreview.SetNotice(noSheets ? std::string(Texts::NoMarksNotice) : std::string());
    // What the check found stays counted beside the messages.
    StatusBar.SetSideText(FindingsList.Count() == 0
                              ? std::string(Texts::NoFindings)
                              : std::string(Texts::FindingCount) + std::to_string(FindingsList.Count()) +
                                    std::string(Texts::FindingCountEnd));
}

void MainWindow::SelectionChanged() {
    // All at once: the pane is drawn again once, not once per line.
    std::vector<bool> selected(static_cast<size_t>(SheetList.Count()));
    for (int i = 0; i < SheetList.Count(); ++i) selected[i] = SheetList.Selected(i);
    SheetPreview.SetFramesSelected(selected);
}

void MainWindow::FrameClicked(size_t frame) {
    if (program_.Printing().Busy() || frame >= static_cast<size_t>(SheetList.Count())) return;
    const int line = static_cast<int>(frame);
    SheetList.SetSelected(line, !SheetList.Selected(line));
}

#include "app/printing.h"

#include "app/file_names.h"
#include "app/sheet_printer.h"
#include "app/texts.h"

// A run's reports: shown by the view, each sheet's end logged.
class TPrinting::TReporter : public IRunObserver {
public:
    TReporter(IPrintView& view, const std::string& log) : view_(view), log_(ToPath(log)) {
        if (log.empty()) log_.reset();
    }
    void Status(std::string_view text) override { view_.Status(text); }
    void Progress(int done, int total, const std::string& line) override {
        view_.Progress(std::to_string(done) + "/" + std::to_string(total) + " " + line);
    }
    bool StopAsked() override { return view_.StopAsked(); }
    void Serve() override { view_.Serve(); }
    void SheetEnded(const TRunLogEntry& entry) override {
        if (log_) AppendRunLog(*log_, entry);
    }

private:
    IPrintView& view_;
    std::optional<std::filesystem::path> log_;
};

bool TPrinting::Print(const TPrintRequest& request, const TPrintingServices& services, IPrintView& view) {
    if (busy_) return false;
    history_.Ended(TPrintHistory::TOutcome::Refused);
    if (const auto fault = request.Way.Fault()) {
        view.Status(fault->Status);
        view.FocusOption(fault->Option);
        return false;
    }
    if (request.Sheets.empty()) {
        view.Status(Texts::NoSheets);
        return false;
    }
    if (request.Chosen.empty()) {
        view.Status(Texts::NoSheetChosen);
        return false;
    }
    // From the print dialog on, the controls are disabled as during the
    // run: behind the dialog and the question they would look usable and
    // do nothing.
    view.EnableControls(false);
    const auto printer = request.Way.MakePrinter(services);
    if (const auto refusal = printer->Prepare()) {
        view.EnableControls(true);
        view.Status(*refusal);
        return false;
    }
    // The printer and paper chosen in the print dialog: the frames, the
    // labels and the findings of the question are theirs.
    if (request.Way.ChoosesPrinter()) view.PrinterChosen();
    // The question says how much will print and whether the check found
    // something, before the usual words. A PDF file's name was just chosen
    // in its dialog, which was the question, unless the drawing was read
    // in part: that is always said before anything prints.
    const bool asked = !request.Way.WritesFile() || ReadInPart(request);
    if (asked && !view.Confirm(PrintQuestion(request, view.Findings()))) {
        view.EnableControls(true);
        view.Status(Texts::PrintCancelled);
        history_.Ended(TPrintHistory::TOutcome::Cancelled);
        printer->Abandon();
        return false;
    }

    busy_ = true;
    history_.Began(request.Way.Kind());
    view.EnableControls(false);
    TReporter reporter(view, logName_);
    history_.Ended(RunPrint(request, *printer, reporter));
    // Idle before the controls come back: those of the set ask whether a
    // run is going on.
    busy_ = false;
    view.EnableControls(true);
    return true;
}

#include "app/direct_sheet_printer.h"

#include "app/file_names.h"
#include "app/print_run.h"
#include "app/sheet_file_names.h"

#include <utility>
#include "app/texts.h"
#include "common/print_time_codes.h"
#include "drawing/jwwunit.h"
#include "render/build.h"
#include "render/page_pipeline.h"

TDirectSheetPrinter::TDirectSheetPrinter(TContext context) : context_(context), copies_(context.Copies) {}

TDirectSheetPrinter::~TDirectSheetPrinter() {
    if (job_) job_->Abort();
}

std::optional<std::string> TDirectSheetPrinter::Prepare() {
    copies_ = context_.Copies;
    const bool toFile = !context_.OutputFile.empty() || PerSheet();
    if (!context_.OutputFile.empty() && !ToPath(context_.OutputFile)) return std::string(Texts::BadPdfName);
    if (PerSheet() && !ToPath(context_.OutputFolder)) return std::string(Texts::BadPdfName);
    const TPrinterChoice choice = toFile
                                      ? context_.Printer.ChooseNamed(context_.FilePrinter, context_.FileOnChosenPaper)
                                      : context_.Printer.Choose(context_.Owner, copies_);
    if (toFile) copies_ = 1;
    switch (choice) {
        case TPrinterChoice::Chosen: return std::nullopt;
        case TPrinterChoice::Cancelled: return std::string(Texts::PrintCancelled);
        case TPrinterChoice::NoPrinter:
            if (toFile)
                return std::string(Texts::NoPdfPrinterBegin) + context_.FilePrinter +
                       std::string(Texts::NoPdfPrinterEnd);
            return std::string(Texts::NoPrinter);
        case TPrinterChoice::NotAvailable: break;
    }
    return std::string(Texts::DirectNotAvailable);
}

void TDirectSheetPrinter::Begin(const TPrintRequest& request) {
    running_ = true;
    stopAsked_ = false;
    paper_ = context_.Printer.Paper();
    drawn_.clear();
    pageDrawing_ = nullptr;
    jobError_.clear();
    sheetFiles_.clear();
    if (PerSheet()) {
        // Every file named at once, so that no two sheets meet.
        std::vector<TSheetNaming> naming;
        for (const int i : request.Chosen)
            if (i >= 0 && i < static_cast<int>(request.Sheets.size()))
                naming.push_back({request.Sheets[i].DrawingPath(), request.Sheets[i].Key()});
        const auto names = SheetPdfNames(naming, context_.NamePattern);
        const std::string folder = WithTrailingSeparator(context_.OutputFolder);
        size_t next = 0;
        for (const int i : request.Chosen)
            if (i >= 0 && i < static_cast<int>(request.Sheets.size())) sheetFiles_[i] = folder + names[next++];
        return;
    }
    // The job is named after the drawing of its first sheet.
    std::string title;
    if (!request.Sheets.empty()) title = ExtractFileName(request.Sheets.front().DrawingPath());
    job_ = context_.Printer.StartJob(JobSettings(title, context_.OutputFile), jobError_);
}

TPageJobSettings TDirectSheetPrinter::JobSettings(const std::string& title, const std::string& file) {
    TPageJobSettings settings{.Title = title, .Copies = copies_};
    if (const auto output = ToPath(file); output && !file.empty()) settings.OutputFile = *output;
    // Each page's pictures are those its drawing carries.
    settings.Images = [this](std::string_view name) {
        return pageDrawing_ ? pageDrawing_->Data->Images.CarriedFile(name) : std::filesystem::path();
    };
    return settings;
}

TDirectSheetPrinter::TDrawn& TDirectSheetPrinter::Drawn(const TDocument& drawing) {
    auto& drawn = drawn_[&drawing];
    if (drawn) return *drawn;
    // Texts drawn as they print: the codes of the drawing's name and date
    // replaced, as in the preview and the export; a block placed many times
    // drawn once and repeated, as the export draws it.
    render::BuildOptions options = drawing.Build;
    options.stamps = true;
    drawn = std::make_unique<TDrawn>();
    drawn->list = render::BuildDisplayList(*drawing.Data, options);
    drawn->index.emplace(drawn->list);
    return *drawn;
}

std::optional<TSheetPrinted> TDirectSheetPrinter::PrintSheet(const TRunSheet& sheet, IRunObserver& observer) {
    if (!running_) return std::nullopt;
    if (PerSheet()) {
        // A job of its own, into the sheet's own file.
        const std::string& file = sheetFiles_[sheet.Index];
        jobError_.clear();
        job_ = context_.Printer.StartJob(
            JobSettings(ExtractFileName(sheet.Sheet.DrawingPath()) + " " + sheet.Key(), file), jobError_);
    }
    if (!job_) {
        observer.Status(std::string(Texts::JobRefused) + jobError_);
        return TSheetPrinted{.Outcome = TSheetOutcome::Refused, .Note = jobError_};
    }
    const TDocument& drawing = *sheet.Sheet.Drawing;
    const auto& h = drawing.Data->Header;
    const std::vector<sheets::SheetFrame> frame{
        sheets::FrameSheet(sheet.Sheet.Scanned.sheet, h.Version, h.PrintSettings, paper_)};
    TDrawn& drawn = Drawn(drawing);
    pageDrawing_ = &drawing;
    // The window is served while the page is drawn; ESC stops before the
    // next page, and the job is then dropped.
    render::PageRun run{*job_,
                        [&](double) {
                            observer.Serve();
                            if (observer.StopAsked()) stopAsked_ = true;
                            return !stopAsked_;
                        },
                        {}};
    // A PDF's bookmarks: the sheet's key under its drawing's name.
    run.label = [&](size_t) { return render::PageLabel{ExtractFileName(sheet.Sheet.DrawingPath()), sheet.Key()}; };
    const render::PagesDone done = render::DrawSheetPages(drawn.list, *drawn.index, frame, {0}, run);
    if (done.stopped || stopAsked_) {
        stopAsked_ = true;
        if (PerSheet() && job_) std::exchange(job_, nullptr)->Abort();
        return TSheetPrinted{.Outcome = TSheetOutcome::Stopped, .StopAsked = true};
    }
    if (done.failed > 0) {
        observer.Status(std::string(Texts::PageNotDrawn) + sheet.Key());
        if (PerSheet() && job_) std::exchange(job_, nullptr)->Abort();
        return TSheetPrinted{.Outcome = TSheetOutcome::Refused};
    }
    if (PerSheet()) {
        // Each file is whole once its job is: a file that could not be
        // written is that sheet's failure alone.
        std::string error;
        const auto job = std::exchange(job_, nullptr);
        if (!job->Finish(error)) {
            observer.Status(std::string(Texts::JobRefused) + error);
            return TSheetPrinted{.Outcome = TSheetOutcome::Refused, .Copy = sheetFiles_[sheet.Index], .Note = error};
        }
        return TSheetPrinted{.Outcome = TSheetOutcome::Sent, .Copy = sheetFiles_[sheet.Index]};
    }
    return TSheetPrinted{.Outcome = TSheetOutcome::Sent};
}

TRunEnded TDirectSheetPrinter::End(bool stopped) {
    running_ = false;
    TRunEnded ended;
    if (const auto job = std::move(job_)) {
        std::string error;
        if (stopped || stopAsked_) {
            job->Abort();
            ended = {.SentBecame = TSheetOutcome::Stopped};
        } else if (!job->Finish(error)) {
            ended = {.SentBecame = TSheetOutcome::Refused, .Reason = error};
        }
    }
    // The job may look pictures up until it is finished.
    pageDrawing_ = nullptr;
    drawn_.clear();
    return ended;
}

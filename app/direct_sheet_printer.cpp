#include "app/direct_sheet_printer.h"

#include "app/file_names.h"
#include "app/print_run.h"
#include "app/texts.h"
#include "common/print_time_codes.h"
#include "drawing/jwwunit.h"
#include "render/build.h"
#include "render/page_pipeline.h"
#include "sheets/sheet_line.h"

TDirectSheetPrinter::TDirectSheetPrinter(TContext context) : context_(context), copies_(context.Copies) {}

TDirectSheetPrinter::~TDirectSheetPrinter() {
    if (job_) job_->Abort();
}

std::optional<std::string> TDirectSheetPrinter::Prepare() {
    copies_ = context_.Copies;
    const bool toFile = !context_.OutputFile.empty();
    if (toFile && !ToPath(context_.OutputFile)) return std::string(Texts::BadPdfName);
    const TPrinterChoice choice =
        toFile ? context_.Printer.ChooseNamed(context_.FilePrinter, context_.FileOnChosenPaper)
               : context_.Printer.Choose(context_.Owner, copies_);
    if (toFile) copies_ = 1;
    switch (choice) {
        case TPrinterChoice::Chosen: return std::nullopt;
        case TPrinterChoice::Cancelled: return std::string(Texts::PrintCancelled);
        case TPrinterChoice::NoPrinter:
            if (toFile)
                return std::string(Texts::NoPdfPrinterBegin) + context_.FilePrinter + std::string(Texts::NoPdfPrinterEnd);
            return std::string(Texts::NoPrinter);
        case TPrinterChoice::NotAvailable: break;
    }
    return std::string(Texts::DirectNotAvailable);
}

void TDirectSheetPrinter::Begin(const TPrintRequest& request) {
    request_ = &request;
    stopAsked_ = false;
    paper_ = context_.Printer.Paper();
    const TJwwData* drawing = request.Drawing;
    // Texts drawn as they print: the codes of the drawing's name and date
    // replaced, as in the preview and the export; a block placed many times
    // drawn once and repeated, as the export draws it.
    render::BuildOptions options;
    options.stamps = true;
    std::string title;
    if (request.Loaded) {
        title = ExtractFileName(request.Loaded->Path);
        if (const auto path = ToPath(request.Loaded->Path)) options.print = PrintFactsOf(request.Loaded->Path, *path);
    }
    list_ = drawing ? render::BuildDisplayList(*drawing, options) : render::DisplayList{};
    index_.emplace(list_);
    TPageJobSettings settings{.Title = title, .Copies = copies_};
    if (const auto output = ToPath(context_.OutputFile); output && !context_.OutputFile.empty()) settings.OutputFile = *output;
    if (drawing) settings.Images = [drawing](std::string_view name) { return drawing->Images.CarriedFile(name); };
    jobError_.clear();
    job_ = context_.Printer.StartJob(settings, jobError_);
}

std::optional<TSheetPrinted> TDirectSheetPrinter::PrintSheet(const TRunSheet& sheet, IRunObserver& observer) {
    const auto parsed = sheets::ParseSheetLine(sheet.Line);
    if (!parsed || !request_ || !request_->Drawing) return std::nullopt;
    if (!job_) {
        observer.Status(std::string(Texts::JobRefused) + jobError_);
        return TSheetPrinted{.Outcome = TSheetOutcome::Refused, .Note = jobError_};
    }
    const auto& h = request_->Drawing->Header;
    const std::vector<sheets::SheetFrame> frame{sheets::FrameSheet(*parsed, h.Version, h.PrintSettings, paper_)};
    // The window is served while the page is drawn; ESC stops before the
    // next page, and the job is then dropped.
    render::PageRun run{*job_,
                        [&](double) {
                            observer.Serve();
                            if (observer.StopAsked()) stopAsked_ = true;
                            return !stopAsked_;
                        },
                        {}};
    const render::PagesDone done = render::DrawSheetPages(list_, *index_, frame, {0}, run);
    if (done.stopped || stopAsked_) {
        stopAsked_ = true;
        return TSheetPrinted{.Outcome = TSheetOutcome::Stopped, .StopAsked = true};
    }
    if (done.failed > 0) {
        observer.Status(std::string(Texts::PageNotDrawn) + sheet.Key);
        return TSheetPrinted{.Outcome = TSheetOutcome::Refused};
    }
    return TSheetPrinted{.Outcome = TSheetOutcome::Sent};
}

TRunEnded TDirectSheetPrinter::End(bool stopped) {
    request_ = nullptr;
    index_.reset();
    list_ = {};
    if (!job_) return {};
    const auto job = std::move(job_);
    if (stopped || stopAsked_) {
        job->Abort();
        return {.SentBecame = TSheetOutcome::Stopped};
    }
    std::string error;
    if (!job->Finish(error)) return {.SentBecame = TSheetOutcome::Refused, .Reason = error};
    return {};
}

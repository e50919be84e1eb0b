/*
 * Draws pages into a PDF and either leaves it as the output file or sends it to a CUPS queue.
 * Choose looks up the destination and fills caps_, and has to succeed before StartJob. The job it
 * returns collects the pages; Finish closes the PDF and, without an output file, sends it. Ids of
 * sent jobs go into sent_, which the printer shares with its jobs, and WaitForJob polls the server
 * about one id.
 */
#include "toolkit/headless/page_printer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "common/sjis.h"
#include "mulsheet_version.h"
#include "render/cairo/cairo_output.h"
#include "toolkit/printer_paper.h"

#ifdef MULSHEET_WITH_CUPS
#include <cups/cups.h>
#endif

namespace {

// CUPS speaks UTF-8 (its messages mostly ASCII); the program Shift_JIS.
std::string SjisText(const std::string& utf8) {
    if (auto sjis = Utf8ToSjis(utf8)) return *sjis;
    std::string ascii;
    for (const char c : utf8) ascii += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    return ascii;
}

#ifdef MULSHEET_WITH_CUPS
constexpr int kConnectMs = 3000;

// An own connection, with a time bound on connecting and on each request.
http_t* Connect(double requestSeconds) {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMs, nullptr);
    // With no timeout callback, a request that runs out of time fails instead of waiting on.
    if (http) httpSetTimeout(http, requestSeconds, nullptr, nullptr);
    return http;
}

// The message can be null, which must not reach a std::string.
std::string LastCupsError() { return SjisText(cupsLastErrorString() ? cupsLastErrorString() : "CUPS error"); }
#endif

// A private folder for the job's PDF, removed with the job.
std::optional<std::filesystem::path> MakeJobFolder() {
    // mkdtemp replaces the X's in place, so the string must be writable and holds the real path
    // afterwards. The folder is created for this user only.
    std::string pattern = (std::filesystem::temp_directory_path() / "mulsheet-job-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::nullopt;
    return std::filesystem::path(pattern);
}

// The pages as one PDF, sent as one job when finished; for a file rather
// than paper, the PDF is that file (written beside it and moved into place
// whole, as every PDF the program writes).
class CupsPageJob : public IPageJob {
public:
    // `folder` holds the PDF to send; empty for a file.
    CupsPageJob(std::string destination, const TPageJobSettings& settings, std::filesystem::path folder,
                std::shared_ptr<std::vector<int>> sent)
        : destination_(std::move(destination)),
          title_(settings.Title),
          copies_(settings.Copies),
          output_(settings.OutputFile),
          folder_(std::move(folder)),
          pdf_(std::make_unique<render::PdfDocument>(output_.empty() ? folder_ / "job.pdf" : output_,
                                                     settings.Images)),
          sent_(std::move(sent)) {
        // The PDF is titled as the queue names the job.
        pdf_->SetMetadata(title_, MULSHEET_PRODUCT_STRING);
    }
    ~CupsPageJob() override {
        // The document goes before the folder that holds its file. The error_code form keeps a
        // failed removal from throwing out of the destructor.
        pdf_.reset();
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    // Needs a document, so it is only valid before Finish or Abort; StartJob calls it right after
    // construction.
    bool IsOpen(std::string& error) const { return pdf_->IsOpen(error); }

    render::RenderBackend* BeginPage(const sheets::PageSize& size) override {
        return pdf_ ? pdf_->BeginPage(size) : nullptr;
    }
    bool EndPage() override { return pdf_ && pdf_->EndPage(); }
    // The names become the PDF's bookmarks, for a file as for the spooler.
    void LabelNextPage(const render::PageLabel& label) override {
        if (pdf_) pdf_->LabelNextPage(label);
    }

    bool Finish(std::string& error) override {
        // A second Finish, or one after Abort, fails and leaves error untouched.
        if (!pdf_) return false;
        std::string why;
        // Send reads the PDF back from disk, so it must be closed completely first.
        if (!pdf_->Close(why)) {
            error = SjisText(why);
            return false;
        }
        // From here on page calls are refused, even if sending fails.
        pdf_.reset();
        return output_.empty() ? Send(error) : true;
    }
    // Without a document Finish refuses, so nothing is sent; the folder goes when the job is
    // destroyed.
    void Abort() override { pdf_.reset(); }

private:

    bool Send(std::string& error) {
#ifdef MULSHEET_WITH_CUPS
        // Sending a large PDF may take a while; the server answers at once.
        http_t* http = Connect(30.0);
        if (!http) {
            error = LastCupsError();
            return false;
        }
        const bool sent = Send(http, error);
        httpClose(http);
        return sent;
#else
        error = "no CUPS in this build";
        return false;
#endif
    }

#ifdef MULSHEET_WITH_CUPS
    bool Send(http_t* http, std::string& error) {
        // A null name asks CUPS for the default destination.
        cups_dest_t* dest = cupsGetNamedDest(http, destination_.empty() ? nullptr : destination_.c_str(), nullptr);
        if (!dest) {
            error = LastCupsError();
            return false;
        }
        cups_option_t* options = nullptr;
        int count = 0;
        if (copies_ > 1) count = cupsAddOption("copies", std::to_string(copies_).c_str(), count, &options);
        // The title as CUPS shows it: UTF-8.
        const std::string title = SjisToUtf8Lossy(title_);
        bool ok = false;
        const int id = cupsCreateJob(http, dest->name, title.c_str(), count, options);
        // An id of 0 means no job was created, so there is nothing to fill or cancel.
        if (id > 0) {
            // The final 1 marks this as the job's last document. The continue status means the
            // server is ready for data.
            ok = cupsStartDocument(http, dest->name, id, title.c_str(), CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
            std::ifstream in(folder_ / "job.pdf", std::ios::binary);
            char buffer[64 * 1024];
            // The last read usually falls short and fails the stream, yet its bytes count, so
            // gcount decides what is written. A 150 KB file goes out as 64, 64 and 22 KB.
            while (ok && in) {
                in.read(buffer, sizeof buffer);
                if (in.gcount() > 0)
                    ok = cupsWriteRequestData(http, buffer, static_cast<size_t>(in.gcount())) == HTTP_STATUS_CONTINUE;
            }
            // Finishing also reads the server's answer of a failed write.
            const bool finished = cupsFinishDocument(http, dest->name) == IPP_STATUS_OK;
            // The finish call stands on its own line above because joining it to ok with && would
            // skip it after a failed write.
            ok = ok && finished;
            // Only a job the server took whole is listed as sent; a partly sent one is cancelled
            // so it does not stay in the queue.
            if (ok)
                sent_->push_back(id);
            else
                cupsCancelJob2(http, dest->name, id, 0);
        }
        if (!ok) error = LastCupsError();
        cupsFreeOptions(count, options);
        cupsFreeDests(1, dest);
        return ok;
    }
#endif

    std::string destination_;
    std::string title_;
    [[maybe_unused]] int copies_;  // the fuzz build sends no job
    // This and folder_ must stay declared before pdf_, whose initializer reads both.
    std::filesystem::path output_;
    std::filesystem::path folder_;
    std::unique_ptr<render::PdfDocument> pdf_;  // null once closed or dropped
    // Shared ownership lets a job record its id even if the printer object is already gone.
    std::shared_ptr<std::vector<int>> sent_;
};

}  // namespace

TPrinterChoice CupsPagePrinter::ChooseSettings(const TForm* owner) {
    int copies = options_.Copies;
    return Choose(owner, copies);
}

TPrinterChoice CupsPagePrinter::ChooseNamed(const std::string& sjisName, bool) {
    // Overwrites the stored options, so later Choose calls also use this destination and one copy.
    options_.Destination = SjisToUtf8Lossy(sjisName);
    options_.Copies = 1;
    int copies = 1;
    return Choose(nullptr, copies);
}

TPrinterChoice CupsPagePrinter::Choose(const TForm*, int& copies) {
    // Cleared first, so a failed lookup also withdraws an earlier choice and StartJob refuses.
    chosen_ = false;
    auto found = QueryCupsPrinter(options_.Destination);
    if (!found) return TPrinterChoice::NoPrinter;
    caps_ = options_.Paper ? *options_.Paper : *found;
    // Given paper replaces the queue's capabilities but not its name, which StartJob uses as the
    // destination.
    caps_.Name = found->Name;
    copies = options_.Copies;
    chosen_ = true;
    return TPrinterChoice::Chosen;
}

std::string CupsPagePrinter::PrinterName() { return HeadlessPrinter(caps_).PrinterName(); }

sheets::PaperFacts CupsPagePrinter::Paper() {
    HeadlessPrinter printer(caps_);
    return PaperFactsOf(printer);
}

std::unique_ptr<IPageJob> CupsPagePrinter::StartJob(const TPageJobSettings& settings, std::string& error) {
    if (!chosen_) {
        error = "no printer chosen";
        return nullptr;
    }
    std::filesystem::path folder;
    // Only a job to be sent needs a folder. For an output file the path stays empty, which tells
    // the job's destructor to remove nothing.
    if (settings.OutputFile.empty()) {
        const auto made = MakeJobFolder();
        if (!made) {
            error = "no temporary folder for the job";
            return nullptr;
        }
        folder = *made;
    }
    TPageJobSettings job = settings;
    // Counts of 0 or below become 1; 2 stays 2.
    job.Copies = std::max(settings.Copies, 1);
    auto pages = std::make_unique<CupsPageJob>(caps_.Name, job, folder, sent_);
    std::string why;
    // On failure, destroying the job also removes its temporary folder.
    if (!pages->IsOpen(why)) {
        error = SjisText(why);
        return nullptr;
    }
    return pages;
}

// Asks about the job over a new connection each round, then pauses half a second. State stays 0
// when the server cannot be reached or gives no job state, so a single such round ends the wait
// with Unknown. States other than the three final ones, such as pending or processing, keep the
// loop going.
CupsPagePrinter::JobEnd CupsPagePrinter::WaitForJob(int id, const std::function<bool()>& stop,
                                                    const std::function<void(const std::string&)>& stalled) {
#ifdef MULSHEET_WITH_CUPS
    bool told = false;
    for (;;) {
        // Asked before connecting, so a wait already called off makes no request.
        if (stop && stop()) return JobEnd::WaitStopped;
        http_t* http = Connect(3.0);
        int state = 0;
        std::string reasons;
        if (http) {
            ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
            const std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
            // cupsDoRequest frees the request itself, even on failure, so only the answer is
            // deleted here.
            if (ipp_t* answer = cupsDoRequest(http, request, "/")) {
                if (ipp_attribute_t* a = ippFindAttribute(answer, "job-state", IPP_TAG_ENUM))
                    state = ippGetInteger(a, 0);
                if (ipp_attribute_t* a = ippFindAttribute(answer, "job-state-reasons", IPP_TAG_KEYWORD)) {
                    for (int i = 0; i < ippGetCount(a); ++i)
                        if (const char* r = ippGetString(a, i, nullptr)) reasons += std::string(r) + " ";
                }
                ippDelete(answer);
            }
            httpClose(http);
        }
        switch (state) {
            case IPP_JSTATE_COMPLETED: return JobEnd::Completed;
            case IPP_JSTATE_CANCELED: return JobEnd::Cancelled;
            case IPP_JSTATE_ABORTED: return JobEnd::Aborted;
            case 0: return JobEnd::Unknown;
            default: break;
        }
        // Reasons are joined into one string, so the search finds the keyword at any position,
        // also within "printer-stopped-partly". The flag keeps later rounds from reporting again.
        if (!told && stalled && reasons.find("printer-stopped") != std::string::npos) {
            told = true;
            stalled(reasons);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
#else
    (void)id;
    (void)stop;
    (void)stalled;
    return JobEnd::Unknown;
#endif
}

// The page printer of the headless backend: the pages drawn into one PDF
// (render/cairo) in a private temporary folder, and that PDF handed to a
// CUPS destination as one job when the job is finished.
//
//   CupsPagePrinter printer({.Destination = "Office", .Copies = 2});
//   int copies = 1;
//   if (printer.Choose(nullptr, copies) == TPrinterChoice::Chosen) { ... StartJob ... }
//   for (int id : printer.SentJobs()) printer.WaitForJob(id, stopAsked);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/headless/printer.h"
#include "toolkit/services.h"

struct CupsPagePrinterOptions {
    std::string Destination{};  // UTF-8; empty: the default destination
    int Copies = 1;
    // The paper to frame on; nullopt: the destination's own default paper.
    std::optional<HeadlessPrinterCaps> Paper{};
};

class CupsPagePrinter : public IPagePrinter {
public:
    CupsPagePrinter() = default;
    explicit CupsPagePrinter(CupsPagePrinterOptions options) : options_(std::move(options)) {}

    // Takes the destination and copies it was given: NoPrinter when CUPS
    // knows no such destination (or there is no CUPS in this build).
    TPrinterChoice Choose(const TForm* owner, int& copies) override;
    // No dialog: takes the destination it was given, as Choose does.
    TPrinterChoice ChooseSettings(const TForm* owner) override;
    // The named destination for one copy, framed on its own paper (the
    // window's frames without a dialog are that paper); a job given an
    // output file writes its PDF there instead of sending it.
    TPrinterChoice ChooseNamed(const std::string& sjisName, bool chosenPaper) override;
    std::string PrinterName() override;
    sheets::PaperFacts Paper() override;
    std::unique_ptr<IPageJob> StartJob(const TPageJobSettings& settings, std::string& error) override;

    // The chosen destination's capabilities (after Choose).
    const HeadlessPrinterCaps& Caps() const { return caps_; }
    // The CUPS job ids of the jobs finished (sent), in order.
    const std::vector<int>& SentJobs() const { return *sent_; }

    enum class JobEnd { Completed, Cancelled, Aborted, WaitStopped, Unknown };
    // Waits until CUPS reports the job completed, cancelled or aborted, or
    // until `stop` answers true (asked about twice a second). `stalled` is
    // told once when the job waits on a stopped printer.
    JobEnd WaitForJob(int id, const std::function<bool()>& stop,
                      const std::function<void(const std::string&)>& stalled = {});

private:
    CupsPagePrinterOptions options_;
    HeadlessPrinterCaps caps_;
    bool chosen_ = false;
    std::shared_ptr<std::vector<int>> sent_ = std::make_shared<std::vector<int>>();
};

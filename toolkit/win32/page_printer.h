// The printer for pages the program draws itself on Windows: chosen in the
// system's print dialog (or by name, for a printer that writes files), its
// paper read from its device context, and one GDI print job per run.
#pragma once

#include "toolkit/win32/wide_text.h"

#include <functional>
#include <string>
#include <vector>

#include "toolkit/services.h"

class Win32PagePrinter : public IPagePrinter {
public:
    // Shows the print dialog over the owner's window, the default printer
    // chosen first (or the one chosen last time in this run of the
    // program), with the number of copies; the driver makes the copies.
    TPrinterChoice Choose(const TForm* owner, int& copies) override;
    // The print setup dialog (printer, paper, orientation and the driver's
    // properties), starting from the same printer as Choose.
    TPrinterChoice ChooseSettings(const TForm* owner) override;
    // The named printer, one copy, without asking; sheets are framed on the
    // paper of the printer chosen last (`chosenPaper`) or of the default
    // printer, which the named printer is asked to use too.
    TPrinterChoice ChooseNamed(const std::string& sjisName, bool chosenPaper) override;
    std::string PrinterName() override;
    sheets::PaperFacts Paper() override;
    std::unique_ptr<IPageJob> StartJob(const TPageJobSettings& settings, std::string& error) override;

    // The window of a form (set by the backend); nullptr for an unknown form.
    std::function<HWND(const TForm*)> WindowOf;

    // A printer with its settings: its DEVMODEW with the driver's part.
    struct Setup {
        std::wstring name;
        std::vector<BYTE> devMode;
    };

private:
    // Runs the print dialog (`flags` add PD_PRINTSETUP for the setup
    // dialog); false when it was cancelled or failed (`choice` says which).
    bool RunDialog(const TForm* owner, DWORD flags, int& copies, TPrinterChoice& choice);

    Setup chosen_;  // chosen last in a dialog; empty before
    Setup job_;     // the printer of the next job
    // Whose paper the job's sheets are framed on.
    enum class PaperOf { Job, DefaultPrinter, Chosen };
    PaperOf paperOf_ = PaperOf::Job;
};

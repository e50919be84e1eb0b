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
    // The named printer, one copy, without asking; sheets are framed on the
    // default printer's paper (the list's frames), which the named printer
    // is asked to use too.
    TPrinterChoice ChooseNamed(const std::string& sjisName) override;
    std::string PrinterName() override;
    sheets::PaperFacts Paper() override;
    std::unique_ptr<IPageJob> StartJob(const TPageJobSettings& settings, std::string& error) override;

    // The window of a form (set by the backend); nullptr for an unknown form.
    std::function<HWND(const TForm*)> WindowOf;

private:
    std::wstring name_;
    std::vector<BYTE> devMode_;  // the chosen printer's DEVMODEW with its driver's part
    bool defaultPaper_ = false;  // framed on the default printer's paper
};

#include "toolkit/win32/page_printer.h"

#include <commdlg.h>
#include <winspool.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "mulsheet_version.h"
#include "render/pdf/pdf_file.h"
#include "toolkit/printer_paper.h"
#include "toolkit/win32/gdi_glyphs.h"
#include "toolkit/win32/gdi_page_sink.h"
#include "toolkit/win32/printer.h"

namespace {

// A printer's device context as the paper rules read it.
class DcPrinter : public IPrinter {
public:
    DcPrinter(HDC dc, std::string name) : dc_(dc), name_(std::move(name)) {}
    bool HasPrinter() override { return dc_ != nullptr; }
    std::string PrinterName() override { return name_; }
    int DeviceCaps(TDeviceCap cap) override { return DeviceCapsOf(dc_, cap); }

private:
    HDC dc_;
    std::string name_;
};

const DEVMODEW* AsDevMode(const std::vector<BYTE>& bytes) {
    return bytes.size() >= sizeof(DEVMODEW) ? reinterpret_cast<const DEVMODEW*>(bytes.data()) : nullptr;
}

HDC PrinterDC(const std::wstring& name, const std::vector<BYTE>& devMode) {
    return CreateDCW(L"WINSPOOL", name.c_str(), nullptr, AsDevMode(devMode));
}

// The printer's settings as its driver completes them: its defaults, with
// what `in` sets laid over them. Empty when the printer cannot be opened.
std::vector<BYTE> DriverDevMode(const std::wstring& name, const std::vector<BYTE>& in) {
    HANDLE printer = nullptr;
    std::wstring device = name;
    if (!OpenPrinterW(device.data(), &printer, nullptr)) return {};
    std::vector<BYTE> out;
    const LONG size = DocumentPropertiesW(nullptr, printer, device.data(), nullptr, nullptr, 0);
    if (size >= static_cast<LONG>(sizeof(DEVMODEW))) {
        out.resize(size);
        const DEVMODEW* base = AsDevMode(in);
        const DWORD mode = DM_OUT_BUFFER | (base ? DM_IN_BUFFER : 0);
        if (DocumentPropertiesW(nullptr, printer, device.data(), reinterpret_cast<DEVMODEW*>(out.data()),
                                const_cast<DEVMODEW*>(base), mode) != IDOK)
            out.clear();
    }
    ClosePrinter(printer);
    return out;
}

// A global memory block's bytes (the print dialog's way of handing settings).
std::vector<BYTE> GlobalBytes(HGLOBAL handle) {
    std::vector<BYTE> bytes;
    if (!handle) return bytes;
    if (const void* p = GlobalLock(handle)) {
        bytes.assign(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + GlobalSize(handle));
        GlobalUnlock(handle);
    }
    return bytes;
}

HGLOBAL GlobalCopy(const std::vector<BYTE>& bytes) {
    if (bytes.empty()) return nullptr;
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!handle) return nullptr;
    if (void* p = GlobalLock(handle)) {
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(handle);
        return handle;
    }
    GlobalFree(handle);
    return nullptr;
}

std::string ErrorText(const char* what) { return std::string(what) + " (error " + std::to_string(GetLastError()) + ")"; }

// A device context deleted last, after the job and the sink that draw on it.
struct OwnedDC {
    HDC dc;
    ~OwnedDC() {
        if (dc) DeleteDC(dc);
    }
};

// One job: StartDoc when made, a page per BeginPage/EndPage, EndDoc on
// Finish; dropped (AbortDoc) when it ends otherwise.
class Win32PageJob : public IPageJob {
public:
    Win32PageJob(HDC dc, const TPageJobSettings& settings)
        : dc_{dc}, job_(dc, settings.Title, settings.OutputFile), sink_(dc, PageDeviceOf(dc), settings.Images) {}

    bool Started() const { return job_.Started(); }
    render::RenderBackend* BeginPage(const sheets::PageSize& size) override {
        return job_.Started() ? sink_.BeginPage(size) : nullptr;
    }
    bool EndPage() override { return sink_.EndPage(); }
    bool Finish(std::string& error) override {
        if (job_.End()) return true;
        error = ErrorText("EndDoc");
        return false;
    }
    void Abort() override { job_.Abort(); }

private:
    OwnedDC dc_;
    GdiPrintJob job_;
    GdiPageSink sink_;
};

// A job into a PDF file, written by the program itself: a printer that
// writes files (Windows' PDF printer) cannot name its pages, while this file
// carries bookmarks and page labels. The texts are GDI's outlines of the
// fonts the printer draws with, under invisible text that can be searched.
class Win32PdfJob : public IPageJob {
public:
    explicit Win32PdfJob(const TPageJobSettings& settings)
        : pictures_(settings.Images),
          pdf_(std::make_unique<render::PdfFile>(settings.OutputFile, PictureSource(), &glyphs_)) {
        // The PDF is titled as a queue would name the job.
        pdf_->SetMetadata(settings.Title, MULSHEET_PRODUCT_STRING);
    }

    bool IsOpen(std::string& error) const { return pdf_->IsOpen(error); }

    render::RenderBackend* BeginPage(const sheets::PageSize& size) override {
        return pdf_ ? pdf_->BeginPage(size) : nullptr;
    }
    bool EndPage() override { return pdf_ && pdf_->EndPage(); }
    void LabelNextPage(const render::PageLabel& label) override {
        if (pdf_) pdf_->LabelNextPage(label);
    }
    bool Finish(std::string& error) override {
        if (!pdf_) return false;
        const bool written = pdf_->Close(error);
        pdf_.reset();
        return written;
    }
    void Abort() override { pdf_.reset(); }

private:
    render::PictureSource PictureSource() {
        return [this](std::string_view name) -> std::optional<render::PicturePixels> {
            const GdiPicture* picture = pictures_.Find(name);
            if (!picture) return std::nullopt;
            return render::PicturePixels{picture->width, picture->height, picture->pixels};
        };
    }

    GdiGlyphSource glyphs_;
    GdiPictures pictures_;
    std::unique_ptr<render::PdfFile> pdf_;  // null once closed or dropped
};

}  // namespace

bool Win32PagePrinter::RunDialog(const TForm* owner, DWORD flags, int& copies, TPrinterChoice& choice) {
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = WindowOf ? WindowOf(owner) : nullptr;
    // The printer chosen last time comes back selected, with its settings.
    dialog.hDevMode = chosen_.name.empty() ? nullptr : GlobalCopy(chosen_.devMode);
    dialog.Flags = flags | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIESANDCOLLATE;
    dialog.nCopies = static_cast<WORD>(std::clamp(copies, 1, 9999));
    dialog.nMinPage = dialog.nMaxPage = 1;
    const BOOL chosen = PrintDlgW(&dialog);
    const DWORD problem = chosen ? 0 : CommDlgExtendedError();
    std::vector<BYTE> devMode = GlobalBytes(dialog.hDevMode);
    std::vector<BYTE> devNames = GlobalBytes(dialog.hDevNames);
    if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
    if (!chosen) {
        choice = problem == 0 ? TPrinterChoice::Cancelled : TPrinterChoice::NoPrinter;
        return false;
    }

    std::wstring name;
    if (devNames.size() >= sizeof(DEVNAMES)) {
        const auto* names = reinterpret_cast<const DEVNAMES*>(devNames.data());
        const size_t offset = size_t(names->wDeviceOffset) * sizeof(wchar_t);
        if (offset < devNames.size()) {
            const auto* text = reinterpret_cast<const wchar_t*>(devNames.data() + offset);
            name.assign(text, wcsnlen(text, (devNames.size() - offset) / sizeof(wchar_t)));
        }
    }
    if (name.empty())
        if (const DEVMODEW* mode = AsDevMode(devMode)) name.assign(mode->dmDeviceName, wcsnlen(mode->dmDeviceName, CCHDEVICENAME));
    if (name.empty()) {
        choice = TPrinterChoice::NoPrinter;
        return false;
    }
    if (const DEVMODEW* mode = AsDevMode(devMode); mode && (mode->dmFields & DM_COPIES) && mode->dmCopies > 0)
        copies = mode->dmCopies;
    else
        copies = std::max<int>(dialog.nCopies, 1);
    chosen_ = {name, std::move(devMode)};
    job_ = chosen_;
    paperOf_ = PaperOf::Job;
    choice = TPrinterChoice::Chosen;
    return true;
}

TPrinterChoice Win32PagePrinter::Choose(const TForm* owner, int& copies) {
    TPrinterChoice choice = TPrinterChoice::Chosen;
    RunDialog(owner, 0, copies, choice);
    return choice;
}

TPrinterChoice Win32PagePrinter::ChooseSettings(const TForm* owner) {
    // The setup dialog has no copies; the last choice's stay in its DEVMODE.
    int copies = 1;
    TPrinterChoice choice = TPrinterChoice::Chosen;
    RunDialog(owner, PD_PRINTSETUP, copies, choice);
    return choice;
}

TPrinterChoice Win32PagePrinter::ChooseNamed(const std::string& sjisName, bool chosenPaper) {
    const auto wide = SjisToWide(sjisName);
    if (!wide || wide->empty()) return TPrinterChoice::NoPrinter;
    std::vector<BYTE> devMode = DriverDevMode(*wide, {});
    if (devMode.empty()) return TPrinterChoice::NoPrinter;
    // The paper the window frames the sheets on: that of the printer chosen
    // last, or the default printer's.
    const bool fromChosen = chosenPaper && !chosen_.name.empty();
    std::optional<std::wstring> source = fromChosen ? std::optional(chosen_.name) : Win32Printer::DefaultPrinter();
    if (source && *source != *wide) {
        const std::vector<BYTE> paper = fromChosen ? chosen_.devMode : DriverDevMode(*source, {});
        if (const DEVMODEW* from = AsDevMode(paper)) {
            auto* to = reinterpret_cast<DEVMODEW*>(devMode.data());
            constexpr DWORD kPaperFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
            to->dmFields = (to->dmFields & ~kPaperFields) | (from->dmFields & kPaperFields);
            to->dmOrientation = from->dmOrientation;
            to->dmPaperSize = from->dmPaperSize;
            to->dmPaperLength = from->dmPaperLength;
            to->dmPaperWidth = from->dmPaperWidth;
            if (auto merged = DriverDevMode(*wide, devMode); !merged.empty()) devMode = std::move(merged);
        }
    }
    auto* mode = reinterpret_cast<DEVMODEW*>(devMode.data());
    mode->dmFields |= DM_COPIES;
    mode->dmCopies = 1;
    job_ = {*wide, std::move(devMode)};
    paperOf_ = fromChosen ? PaperOf::Chosen : PaperOf::DefaultPrinter;
    return TPrinterChoice::Chosen;
}

std::string Win32PagePrinter::PrinterName() { return WideToSjisLossy(job_.name); }

sheets::PaperFacts Win32PagePrinter::Paper() {
    if (paperOf_ == PaperOf::DefaultPrinter && Win32Printer::DefaultPrinter()) {
        Win32Printer standard;
        return PaperFactsOf(standard);
    }
    const Setup& setup = paperOf_ == PaperOf::Chosen ? chosen_ : job_;
    OwnedDC dc{setup.name.empty() ? nullptr : PrinterDC(setup.name, setup.devMode)};
    DcPrinter printer(dc.dc, WideToSjisLossy(setup.name));
    return PaperFactsOf(printer);
}

std::unique_ptr<IPageJob> Win32PagePrinter::StartJob(const TPageJobSettings& settings, std::string& error) {
    if (job_.name.empty()) {
        error = "no printer chosen";
        return nullptr;
    }
    // A file is written here, on the paper of the printer chosen for it.
    if (!settings.OutputFile.empty()) {
        auto job = std::make_unique<Win32PdfJob>(settings);
        // The reason as the C library gives it, as for every file written.
        if (!job->IsOpen(error)) return nullptr;
        return job;
    }
    std::vector<BYTE> devMode = job_.devMode;
    if (devMode.size() >= sizeof(DEVMODEW)) {
        auto* mode = reinterpret_cast<DEVMODEW*>(devMode.data());
        mode->dmFields |= DM_COPIES;
        mode->dmCopies = static_cast<short>(std::clamp(settings.Copies, 1, 9999));
    }
    HDC dc = PrinterDC(job_.name, devMode);
    if (!dc) {
        error = ErrorText("CreateDC");
        return nullptr;
    }
    auto job = std::make_unique<Win32PageJob>(dc, settings);
    if (!job->Started()) {
        error = ErrorText("StartDoc");
        return nullptr;
    }
    return job;
}

#include "toolkit/win32/page_printer.h"

#include <commdlg.h>
#include <winspool.h>

#include <algorithm>
#include <cstring>

#include "toolkit/printer_paper.h"
#include "toolkit/win32/gdi_page_sink.h"
#include "toolkit/win32/printer.h"

namespace {

// A printer's device context as the paper rules read it.
class DcPrinter : public IPrinter {
public:
    DcPrinter(HDC dc, std::string name) : dc_(dc), name_(std::move(name)) {}
    bool HasPrinter() override { return dc_ != nullptr; }
    std::string PrinterName() override { return name_; }
    int DeviceCaps(TDeviceCap cap) override { return dc_ ? GetDeviceCaps(dc_, static_cast<int>(cap)) : 0; }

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

}  // namespace

TPrinterChoice Win32PagePrinter::Choose(const TForm* owner, int& copies) {
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = WindowOf ? WindowOf(owner) : nullptr;
    // The printer chosen last time comes back selected, with its settings.
    dialog.hDevMode = name_.empty() || defaultPaper_ ? nullptr : GlobalCopy(devMode_);
    dialog.Flags = PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIESANDCOLLATE;
    dialog.nCopies = static_cast<WORD>(std::clamp(copies, 1, 9999));
    dialog.nMinPage = dialog.nMaxPage = 1;
    const BOOL chosen = PrintDlgW(&dialog);
    const DWORD problem = chosen ? 0 : CommDlgExtendedError();
    std::vector<BYTE> devMode = GlobalBytes(dialog.hDevMode);
    std::vector<BYTE> devNames = GlobalBytes(dialog.hDevNames);
    if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
    if (!chosen) return problem == 0 ? TPrinterChoice::Cancelled : TPrinterChoice::NoPrinter;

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
    if (name.empty()) return TPrinterChoice::NoPrinter;
    name_ = name;
    devMode_ = std::move(devMode);
    defaultPaper_ = false;
    if (const DEVMODEW* mode = AsDevMode(devMode_); mode && (mode->dmFields & DM_COPIES) && mode->dmCopies > 0)
        copies = mode->dmCopies;
    else
        copies = std::max<int>(dialog.nCopies, 1);
    return TPrinterChoice::Chosen;
}

TPrinterChoice Win32PagePrinter::ChooseNamed(const std::string& sjisName) {
    const auto wide = SjisToWide(sjisName);
    if (!wide || wide->empty()) return TPrinterChoice::NoPrinter;
    std::vector<BYTE> devMode = DriverDevMode(*wide, {});
    if (devMode.empty()) return TPrinterChoice::NoPrinter;
    // The default printer's paper, as the list frames the sheets on it.
    if (const auto standard = Win32Printer::DefaultPrinter(); standard && *standard != *wide) {
        const std::vector<BYTE> paper = DriverDevMode(*standard, {});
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
    name_ = *wide;
    devMode_ = std::move(devMode);
    defaultPaper_ = true;
    return TPrinterChoice::Chosen;
}

std::string Win32PagePrinter::PrinterName() { return WideToSjisLossy(name_); }

sheets::PaperFacts Win32PagePrinter::Paper() {
    if (defaultPaper_ && Win32Printer::DefaultPrinter()) {
        Win32Printer standard;
        return PaperFactsOf(standard);
    }
    OwnedDC dc{name_.empty() ? nullptr : PrinterDC(name_, devMode_)};
    DcPrinter printer(dc.dc, PrinterName());
    return PaperFactsOf(printer);
}

std::unique_ptr<IPageJob> Win32PagePrinter::StartJob(const TPageJobSettings& settings, std::string& error) {
    if (name_.empty()) {
        error = "no printer chosen";
        return nullptr;
    }
    std::vector<BYTE> devMode = devMode_;
    if (devMode.size() >= sizeof(DEVMODEW)) {
        auto* mode = reinterpret_cast<DEVMODEW*>(devMode.data());
        mode->dmFields |= DM_COPIES;
        mode->dmCopies = static_cast<short>(std::clamp(settings.Copies, 1, 9999));
    }
    HDC dc = PrinterDC(name_, devMode);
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

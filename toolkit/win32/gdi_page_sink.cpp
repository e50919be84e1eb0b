/*
 * Maps pages in points onto a device context and brackets them with the printer's page and job
 * calls. PageDeviceOf gathers the device's facts, PageToDevice makes a transform of them, and
 * BeginPage hands that to a fresh GdiBackend, which lives until EndPage. On a printer, GdiPrintJob
 * must have started the document on the same context before the first page.
 */
#include "toolkit/win32/gdi_page_sink.h"

#include <algorithm>

namespace {
constexpr double kPointsPerInch = 72.0;
}  // namespace

GdiPageDevice PageDeviceOf(HDC dc) {
    GdiPageDevice device;
    device.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    device.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    device.printer = GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER;
    if (device.printer) {
        device.offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
        device.offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
        device.paperWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
        device.paperHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
    }
    return device;
}

sheets::Affine PageToDevice(const sheets::PageSize& size, const GdiPageDevice& device) {
    const double sx = device.dpiX / kPointsPerInch, sy = device.dpiY / kPointsPerInch;
    const bool pageAcross = size.widthMM > size.heightMM;
    const bool paperAcross = device.paperWidth > device.paperHeight;
    // A square page counts as not across, so without the inequality test it would be turned on
    // landscape paper.
    const bool turn =
        device.paperWidth > 0 && device.paperHeight > 0 && size.widthMM != size.heightMM && pageAcross != paperAcross;
    if (!turn) return {sx, 0.0, 0.0, sy, -device.offsetX, -device.offsetY};
    // The page's x runs up the paper from its bottom left corner, the
    // page's y across it: (x, y) -> (y, width - x) on the paper.
    const double widthPt = size.widthMM * sheets::kPointsPerMM;
    // At 144 dpi without offsets, a page 1000 points wide puts (0, 0) at pixel (0, 2000) and
    // (1000, 0) at pixel (0, 0).
    sheets::Affine m;
    m.xx = 0.0;
    m.xy = sx;
    m.x0 = -device.offsetX;
    m.yx = -sy;
    m.yy = 0.0;
    m.y0 = widthPt * sy - device.offsetY;
    return m;
}

GdiPageSink::GdiPageSink(HDC dc, const GdiPageDevice& device, PictureFileFinder pictures)
    : dc_(dc), device_(device), pictures_(std::move(pictures)) {}

GdiPageSink::~GdiPageSink() = default;

render::RenderBackend* GdiPageSink::BeginPage(const sheets::PageSize& size) {
    page_.reset();
    // The negated test also refuses a NaN resolution.
    if (!(device_.dpiX > 0) || !(device_.dpiY > 0)) return nullptr;
    if (device_.printer && StartPage(dc_) <= 0) return nullptr;
    page_ = std::make_unique<GdiBackend>(dc_, PageToDevice(size, device_), &pictures_);
    return page_.get();
}

bool GdiPageSink::EndPage() {
    // The backend gives the device context back as it found it first.
    page_.reset();
    // GDI may batch drawing calls; flushing completes them before the bitmap's pixels are read.
    if (!device_.printer) return GdiFlush() != FALSE;
    return ::EndPage(dc_) > 0;
}

GdiPrintJob::GdiPrintJob(HDC dc, std::string_view sjisName, const std::filesystem::path& output) : dc_(dc) {
    const std::wstring name = SjisToWideLossy(sjisName);
    const std::wstring file = output.wstring();
    DOCINFOW info{};
    info.cbSize = sizeof(info);
    info.lpszDocName = name.c_str();
    info.lpszOutput = file.empty() ? nullptr : file.c_str();
    // StartDocW answers zero or less on failure, which becomes id 0.
    id_ = dc_ ? std::max(StartDocW(dc_, &info), 0) : 0;
    started_ = id_ > 0;
}

GdiPrintJob::~GdiPrintJob() { Abort(); }

bool GdiPrintJob::End() {
    if (!started_) return false;
    // Cleared first, so the destructor's Abort does nothing once End has run, even if EndDoc
    // fails.
    started_ = false;
    return EndDoc(dc_) > 0;
}

void GdiPrintJob::Abort() {
    if (!started_) return;
    started_ = false;
    AbortDoc(dc_);
}

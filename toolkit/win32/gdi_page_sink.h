// Printed pages drawn with GDI: the page pipeline's sink for a printer's
// device context (between StartDoc and EndDoc, see GdiPrintJob), or for any
// device context whose resolution is given (a memory bitmap in the tests).
//
// A page is drawn in points from the paper's top left corner; the sink maps
// them onto the device at its resolution, less the printer's unprintable
// offset, so that the page's (0, 0) is the paper's corner wherever the
// printer's printable area begins.
//
// A turned sheet (a page wider than the device's paper, or narrower) is
// drawn turned a quarter on the paper as the device holds it: its top edge
// along the paper's left edge, read upwards, which is where Windows' own
// landscape puts it on most printers (a driver's 90 degree orientation).
// This is only a world transform on the job's one DEVMODE: switching the
// orientation per page with ResetDC is not honoured by every driver in the
// middle of a job (some drop it, some start a new job), while every driver
// takes a turned drawing, so the pages of one job may lie either way.
#pragma once

#include "toolkit/win32/wide_text.h"

#include <filesystem>
#include <memory>
#include <string_view>

#include "render/page_sink.h"
#include "toolkit/win32/gdi_backend.h"
#include "toolkit/win32/gdi_pictures.h"

// How pages land on a device context.
struct GdiPageDevice {
    double dpiX = 0.0, dpiY = 0.0;        // device pixels per inch
    double offsetX = 0.0, offsetY = 0.0;  // pixels of paper left of and above the device's (0, 0)
    // The paper as the device holds it, in pixels; zero for a device
    // without paper (a bitmap), where every page is drawn as it lies.
    double paperWidth = 0.0, paperHeight = 0.0;
    bool printer = false;  // pages start and end with StartPage/EndPage
};

// A device context's facts by GetDeviceCaps: a printer's resolution, offsets
// and paper; a display's or bitmap's resolution, without paper.
GdiPageDevice PageDeviceOf(HDC dc);

// The point-to-pixel map of a page of `size` on `device` (see the top).
sheets::Affine PageToDevice(const sheets::PageSize& size, const GdiPageDevice& device);

class GdiPageSink : public render::PageSink {
public:
    // dc stays the caller's and must outlive the sink; `pictures` finds the
    // files of the drawing's images (none: images as outlined boxes).
    GdiPageSink(HDC dc, const GdiPageDevice& device, PictureFileFinder pictures = {});
    ~GdiPageSink() override;
    GdiPageSink(const GdiPageSink&) = delete;
    GdiPageSink& operator=(const GdiPageSink&) = delete;

    // Null when the printer refuses to start a page.
    render::RenderBackend* BeginPage(const sheets::PageSize& size) override;
    // False when the printer refuses the page.
    bool EndPage() override;
    // Pictures that could not be drawn (by Shift_JIS name), with the reason.
    const GdiPictures& Pictures() const { return pictures_; }

private:
    HDC dc_;
    GdiPageDevice device_;
    GdiPictures pictures_;
    std::unique_ptr<GdiBackend> page_;  // while a page is drawn
};

// One print job on a printer's device context: StartDoc on construction,
// EndDoc on End(), AbortDoc when it ends otherwise (an error, the user
// stopping it, the object destroyed before End).
class GdiPrintJob {
public:
    // `sjisName` is the job's name in the printer's queue; `output`, when
    // not empty, the file a printer that writes files (a PDF printer) writes.
    GdiPrintJob(HDC dc, std::string_view sjisName, const std::filesystem::path& output = {});
    ~GdiPrintJob();
    GdiPrintJob(const GdiPrintJob&) = delete;
    GdiPrintJob& operator=(const GdiPrintJob&) = delete;

    bool Started() const { return started_; }
    // The job's number in the printer's queue (what StartDoc answered);
    // zero when it did not start.
    int Id() const { return id_; }
    // Ends the job and hands it to the spooler; false when it was not
    // started or Windows refused it.
    bool End();
    // Throws the job away.
    void Abort();

private:
    HDC dc_;
    int id_ = 0;
    bool started_ = false;
};

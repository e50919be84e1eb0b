#include "sheets/sheet_frame.h"

#include <algorithm>
#include <utility>

namespace sheets {

namespace {
// From this version the mark is a point of the frame and the origin written
// is the frame's centre.
constexpr int32_t kCentredOriginVersion = 300;
}  // namespace

int ReferencePoint(int32_t printSettings) { return (printSettings / 10) % 10; }

SheetFrame FrameSheet(const Sheet& sheet, int32_t version, int32_t printSettings, const PaperFacts& paper) {
    SheetFrame frame;
    // A scale of 0 prints at 100 % rather than dividing by 0.
    const double scale = sheet.scalePercent == 0.0 ? 100.0 : sheet.scalePercent;
    const Rotation rot = sheet.rotation;
    const int ref = ReferencePoint(printSettings);
    const bool centred = version >= kCentredOriginVersion;
    frame.scalePercent = scale;
    frame.rotation = rot;

    // The order of the operations is the print run's own, so that the values
    // written are the same to the last bit.
    const double f = scale / 100.0;
    double hw = paper.paperWidthMM / 2, hh = paper.paperHeightMM / 2;
    if (IsTurned(rot)) std::swap(hw, hh);
    hw /= f;
    hh /= f;
    double x = sheet.origin.x, y = sheet.origin.y;
    if (centred) {
        switch (ref) {
            case 0:
                x += hw;
                y += hh;
                break;
            case 1: y += hh; break;
            case 2:
                x -= hw;
                y += hh;
                break;
            case 3: x += hw; break;
            case 5: x -= hw; break;
            case 6:
                x += hw;
                y -= hh;
                break;
            case 7: y -= hh; break;
            case 8:
                x -= hw;
                y -= hh;
                break;
            default: break;
        }
    }
    frame.paper = Box::Of(x - hw, y - hh, x + hw, y + hh);

    const double offX = paper.offsetXMM, offY = paper.offsetYMM;
    const double marginR = std::max(0.0, paper.paperWidthMM - paper.pageWidthMM - offX);
    const double marginB = std::max(0.0, paper.paperHeightMM - paper.pageHeightMM - offY);
    if (centred) {
        double cx = -(marginR - offX) / 2, cy = -(marginB - offY) / 2;
        if (IsTurned(rot)) std::swap(cx, cy);
        x += cx / f;
        y += cy / f;
    }
    frame.printOriginX = x;
    frame.printOriginY = y;
    frame.printScale = scale / 100.0;
    frame.printSettings = (printSettings / 100) * 100 + static_cast<int32_t>(rot) + (centred ? ref * 10 : 0);

    // The margins as the sheet lies on the paper: turned a quarter to the
    // left (Turned90) the paper's bottom edge becomes the sheet's left, its
    // left edge the sheet's top; turned to the right (TurnedMinus90) the other way round.
    double left = offX, top = offY, right = marginR, bottom = marginB;
    double width = paper.paperWidthMM, height = paper.paperHeightMM;
    if (rot == Rotation::Turned90) {
        left = marginB, top = offX, right = offY, bottom = marginR;
    } else if (rot == Rotation::TurnedMinus90) {
        left = offY, top = marginR, right = marginB, bottom = offX;
    }
    if (IsTurned(rot)) std::swap(width, height);
    frame.marginLeftMM = left, frame.marginTopMM = top;
    frame.marginRightMM = right, frame.marginBottomMM = bottom;
    frame.sheetPaperWidthMM = width, frame.sheetPaperHeightMM = height;
    const Box& p = frame.paper;
    frame.printable = Box::Of(p.x1 + left / f, p.y1 + bottom / f, p.x2 - right / f, p.y2 - top / f);
    // Margins wider than the paper leave nothing printable.
    if (frame.printable.x1 > frame.printable.x2 || frame.printable.y1 > frame.printable.y2 ||
        left / f + right / f > p.Width() || top / f + bottom / f > p.Height())
        frame.printable = Box{};
    return frame;
}

std::vector<SheetFrame> FrameSheets(const std::vector<ScannedSheet>& sheets, int32_t version, int32_t printSettings,
                                    const PaperFacts& paper) {
    std::vector<SheetFrame> frames;
    frames.reserve(sheets.size());
    for (const auto& s : sheets) frames.push_back(FrameSheet(s.sheet, version, printSettings, paper));
    return frames;
}

}  // namespace sheets

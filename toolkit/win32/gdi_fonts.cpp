#include "toolkit/win32/gdi_fonts.h"

#include <algorithm>
#include <string>

namespace {
// ＭＳ ゴシック: the face for texts without a font name.
constexpr wchar_t kDefaultFace[] = L"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF";
}  // namespace

LOGFONTW DrawingFont(std::string_view sjisFont, bool bold) {
    // Windows knows Jw_cad's fonts by the names the drawing stores
    // (ＭＳ ゴシック, ＭＳ 明朝, ...); the Shift_JIS character set makes GDI
    // fall back to a Japanese face when the named one is missing.
    std::wstring face = SjisToWideLossy(sjisFont);
    if (face.empty() || face.size() >= LF_FACESIZE) face = kDefaultFace;
    LOGFONTW lf{};
    lf.lfHeight = kNominalFontHeight;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = ANTIALIASED_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return lf;
}

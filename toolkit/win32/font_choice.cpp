/*
 * Asks GDI for each candidate by name: the enumeration callback sets a flag when a family matches,
 * and the chooser takes the first face that sets it.
 */
#include "toolkit/win32/font_choice.h"

namespace {

constexpr const wchar_t* kJapaneseUiFontList[] = {
    L"Yu Gothic UI",     L"Meiryo UI",          L"MS UI Gothic", L"IPAPGothic",   L"IPAGothic",
    L"Noto Sans CJK JP", L"Source Han Sans JP", L"VL PGothic",   L"TakaoPGothic",
};

int CALLBACK FoundOne(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one is enough
}

}  // namespace

const std::span<const wchar_t* const> kJapaneseUiFonts{kJapaneseUiFontList};

bool ShiftJisFontInstalled(const std::wstring& face) {
    // LF_FACESIZE is 32 with the terminating null, so a name of 31 characters fits and one of 32
    // is refused. An empty name would make the enumeration list families of every name.
    if (face.empty() || face.size() >= LF_FACESIZE) return false;
    LOGFONTW query{};
    query.lfCharSet = SHIFTJIS_CHARSET;
    face.copy(query.lfFaceName, face.size());
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &query, FoundOne, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

std::wstring ChooseFontFace(const std::wstring& designed, std::span<const wchar_t* const> fallbacks) {
    if (ShiftJisFontInstalled(designed)) return designed;
    for (const wchar_t* face : fallbacks)
        if (ShiftJisFontInstalled(face)) return face;
    return designed;
}

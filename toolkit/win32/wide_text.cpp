#include "toolkit/win32/wide_text.h"

#include "common/sjis.h"
#include "common/utf16.h"

// The conversions themselves live in common/sjis.cpp, the one place that
// calls the system's converter; here they only change string types.

std::optional<std::wstring> SjisToWide(std::string_view sjis) {
    const auto text = SjisToUtf16(sjis);
    if (!text) return std::nullopt;
    return std::wstring(text->begin(), text->end());
}

std::wstring SjisToWideLossy(std::string_view sjis) {
    const auto text = Utf8ToUtf16(SjisToUtf8Lossy(sjis));
    return std::wstring(text.begin(), text.end());
}

std::optional<std::string> WideToSjis(std::wstring_view wide) {
    return Utf16ToSjis(std::u16string(wide.begin(), wide.end()));
}

std::string WideToSjisLossy(std::wstring_view wide) {
    if (auto exact = WideToSjis(wide)) return std::move(*exact);
    // Character by character (a surrogate pair is one), "?" for those
    // without a form.
    std::string sjis;
    for (size_t i = 0; i < wide.size();) {
        const size_t length = (wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size()) ? 2 : 1;
        const auto one = WideToSjis(wide.substr(i, length));
        sjis += one ? *one : std::string("?");
        i += length;
    }
    return sjis;
}

#include "toolkit/win32/wide_text.h"

#include <climits>

namespace {
constexpr UINT kCodePage932 = 932;
}

std::optional<std::wstring> SjisToWide(std::string_view sjis) {
    if (sjis.empty()) return std::wstring();
    if (sjis.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    const int n = static_cast<int>(sjis.size());
    const int len = MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, sjis.data(), n, nullptr, 0);
    if (len <= 0) return std::nullopt;
    std::wstring wide(static_cast<size_t>(len), L'\0');
    if (MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, sjis.data(), n, wide.data(), len) != len)
        return std::nullopt;
    return wide;
}

std::wstring SjisToWideLossy(std::string_view sjis) {
    if (auto exact = SjisToWide(sjis)) return std::move(*exact);
    if (sjis.size() > static_cast<size_t>(INT_MAX)) return std::wstring();
    const int n = static_cast<int>(sjis.size());
    const int len = MultiByteToWideChar(kCodePage932, 0, sjis.data(), n, nullptr, 0);
    if (len <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(len), L'\0');
    MultiByteToWideChar(kCodePage932, 0, sjis.data(), n, wide.data(), len);
    return wide;
}

std::optional<std::string> WideToSjis(std::wstring_view wide) {
    if (wide.empty()) return std::string();
    if (wide.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    const int n = static_cast<int>(wide.size());
    // WC_NO_BEST_FIT_CHARS: a yen sign must not become a backslash; the
    // used-default flag catches everything else without a form.
    BOOL usedDefault = FALSE;
    const int len = WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide.data(), n, nullptr, 0,
                                        nullptr, &usedDefault);
    if (len <= 0 || usedDefault) return std::nullopt;
    std::string sjis(static_cast<size_t>(len), '\0');
    if (WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide.data(), n, sjis.data(), len, nullptr,
                            &usedDefault) != len ||
        usedDefault)
        return std::nullopt;
    return sjis;
}

std::string WideToSjisLossy(std::wstring_view wide) {
    if (auto exact = WideToSjis(wide)) return std::move(*exact);
    if (wide.size() > static_cast<size_t>(INT_MAX)) return std::string();
    const int n = static_cast<int>(wide.size());
    const int len =
        WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide.data(), n, nullptr, 0, "?", nullptr);
    if (len <= 0) return std::string();
    std::string sjis(static_cast<size_t>(len), '\0');
    WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide.data(), n, sjis.data(), len, "?", nullptr);
    return sjis;
}

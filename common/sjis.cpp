#include "common/sjis.h"

#include "common/utf16.h"

#include <climits>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool IsAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Code page 932's own lead and trail byte ranges. They decide how many bytes
// an undecodable character spans in the lossy conversion: a lead byte with a
// proper trail byte is replaced as one character; otherwise only the lead
// byte goes, so that an ASCII byte after a torn character survives.
bool Cp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool Cp932Trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

size_t BadCharLength(std::string_view s, size_t at) {
    if (at + 1 < s.size() && Cp932Lead(static_cast<unsigned char>(s[at])) &&
        Cp932Trail(static_cast<unsigned char>(s[at + 1])))
        return 2;
    return 1;
}

#ifdef _WIN32

constexpr UINT CodePage932 = 932;

std::optional<std::wstring> ToWide(UINT codePage, std::string_view s) {
    if (s.empty()) return std::wstring();
    if (s.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    const int n = static_cast<int>(s.size());
    const int len = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, s.data(), n, nullptr, 0);
    if (len <= 0) return std::nullopt;
    std::wstring w(static_cast<size_t>(len), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, s.data(), n, w.data(), len) != len) return std::nullopt;
    return w;
}

std::optional<std::string> WideToUtf8(std::wstring_view w) {
    if (w.empty()) return std::string();
    if (w.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    const int n = static_cast<int>(w.size());
    const int len = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, w.data(), n, nullptr, 0, nullptr, nullptr);
    if (len <= 0) return std::nullopt;
    std::string s(static_cast<size_t>(len), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, w.data(), n, s.data(), len, nullptr, nullptr) != len)
        return std::nullopt;
    return s;
}

// No best-fit mapping (a yen sign must not become a backslash) and no default
// character: anything without its own code page 932 form fails.
std::optional<std::string> WideToSjis(std::wstring_view w) {
    if (w.empty()) return std::string();
    if (w.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    const int n = static_cast<int>(w.size());
    BOOL usedDefault = FALSE;
    const int len =
        WideCharToMultiByte(CodePage932, WC_NO_BEST_FIT_CHARS, w.data(), n, nullptr, 0, nullptr, &usedDefault);
    if (len <= 0 || usedDefault) return std::nullopt;
    std::string s(static_cast<size_t>(len), '\0');
    if (WideCharToMultiByte(CodePage932, WC_NO_BEST_FIT_CHARS, w.data(), n, s.data(), len, nullptr, &usedDefault) !=
            len ||
        usedDefault)
        return std::nullopt;
    return s;
}

std::optional<std::string> DecodeSjis(std::string_view sjis) {
    const auto w = ToWide(CodePage932, sjis);
    if (!w) return std::nullopt;
    return WideToUtf8(*w);
}

std::optional<std::string> EncodeSjis(std::string_view utf8) {
    const auto w = ToWide(CP_UTF8, utf8);
    if (!w) return std::nullopt;
    return WideToSjis(*w);
}

void DecodeLossyInto(std::string& out, std::string_view sjis) {
    for (size_t i = 0; i < sjis.size();) {
        const auto c = static_cast<unsigned char>(sjis[i]);
        if (c < 0x80) {
            out += sjis[i++];
            continue;
        }
        const size_t len = (Cp932Lead(c) && i + 1 < sjis.size()) ? 2 : 1;
        if (const auto one = DecodeSjis(sjis.substr(i, len))) {
            out += *one;
            i += len;
        } else {
            out += Replacement;
            i += BadCharLength(sjis, i);
        }
    }
}

#else  // POSIX: glibc's iconv

// One pair of descriptors per thread, opened on first use.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts in from its start; appends to out. Returns the number of bytes
    // of in that were converted; stops at the first byte it cannot convert.
    size_t Run(std::string_view in, std::string& out, size_t outPerIn) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // initial state
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        while (srcLeft > 0) {
            const size_t old = out.size();
            out.resize(old + srcLeft * outPerIn + 8);
            char* dst = out.data() + old;
            size_t dstLeft = out.size() - old;
            const size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            const int err = errno;
            out.resize(out.size() - dstLeft);
            if (rc != static_cast<size_t>(-1)) break;
            if (err != E2BIG) break;  // EILSEQ or EINVAL (torn at the end)
        }
        return in.size() - srcLeft;
    }

private:
    iconv_t cd_;
};

Converter& FromSjis() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

Converter& ToSjis() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

std::optional<std::string> DecodeSjis(std::string_view sjis) {
    Converter& c = FromSjis();
    if (!c.ok()) return std::nullopt;
    std::string out;
    if (c.Run(sjis, out, 3) != sjis.size()) return std::nullopt;
    return out;
}

std::optional<std::string> EncodeSjis(std::string_view utf8) {
    Converter& c = ToSjis();
    if (!c.ok()) return std::nullopt;
    std::string out;
    if (c.Run(utf8, out, 1) != utf8.size()) return std::nullopt;
    // glibc maps some characters to a look-alike (U+00A5 to the backslash
    // byte, U+301C to the full-width tilde). Accept only characters that come
    // back as themselves, as Windows does with WC_NO_BEST_FIT_CHARS.
    const auto back = DecodeSjis(out);
    if (!back || *back != utf8) return std::nullopt;
    return out;
}

void DecodeLossyInto(std::string& out, std::string_view sjis) {
    Converter& c = FromSjis();
    size_t i = 0;
    while (i < sjis.size()) {
        const std::string_view rest = sjis.substr(i);
        const size_t done = c.ok() ? c.Run(rest, out, 3) : 0;
        i += done;
        if (i >= sjis.size()) break;
        const auto b = static_cast<unsigned char>(sjis[i]);
        if (b < 0x80) {  // only without a converter
            out += sjis[i++];
            continue;
        }
        out += Replacement;
        i += BadCharLength(sjis, i);
    }
}

#endif

}  // namespace

std::optional<std::string> SjisToUtf8(std::string_view sjis) {
    if (IsAscii(sjis)) return std::string(sjis);
    return DecodeSjis(sjis);
}

std::string SjisToUtf8Lossy(std::string_view sjis) {
    if (IsAscii(sjis)) return std::string(sjis);
    if (auto whole = DecodeSjis(sjis)) return std::move(*whole);
    std::string out;
    out.reserve(sjis.size() * 3);
    DecodeLossyInto(out, sjis);
    return out;
}

std::optional<std::string> Utf8ToSjis(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    return EncodeSjis(utf8);
}

std::optional<std::filesystem::path> SjisToPath(std::string_view sjis) {
#ifdef _WIN32
    const auto w = ToWide(CodePage932, sjis);
    if (!w) return std::nullopt;
    return std::filesystem::path(*w);
#else
    auto utf8 = SjisToUtf8(sjis);
    if (!utf8) return std::nullopt;
    return std::filesystem::path(std::move(*utf8));
#endif
}

std::optional<std::string> PathToSjis(const std::filesystem::path& path) {
#ifdef _WIN32
    return WideToSjis(path.native());
#else
    return Utf8ToSjis(path.native());
#endif
}

#ifdef _WIN32
std::optional<std::u16string> SjisToUtf16(std::string_view sjis) {
    const auto w = ToWide(CodePage932, sjis);
    if (!w) return std::nullopt;
    return std::u16string(w->begin(), w->end());
}

std::optional<std::string> Utf16ToSjis(std::u16string_view text) {
    return WideToSjis(std::wstring(text.begin(), text.end()));
}
#else
std::optional<std::u16string> SjisToUtf16(std::string_view sjis) {
    const auto utf8 = SjisToUtf8(sjis);
    if (!utf8) return std::nullopt;
    return Utf8ToUtf16(*utf8);
}

std::optional<std::string> Utf16ToSjis(std::u16string_view text) {
    const auto utf8 = Utf16ToUtf8(text);
    if (!utf8) return std::nullopt;
    return Utf8ToSjis(*utf8);
}
#endif

/*
 * Converts registry text between stored UTF-16LE bytes and Shift_JIS, through UTF-8 both ways; the
 * two readers share one decoder and differ only in the type they accept.
 */
#include "common/sjis.h"
#include "common/utf16.h"
#include "toolkit/services.h"

// Text values are held as UTF-16LE with a terminating zero, as the registry
// stores them.
namespace {
std::optional<std::string> TextOf(const std::string& Data) {
    std::u16string text;
    // Stops at the first zero unit or the end of the data, ignoring an odd last byte.
    for (size_t i = 0; i + 1 < Data.size(); i += 2) {
        // Unsigned bytes avoid sign extension: 42 30 gives 0x3042.
        const auto unit =
            static_cast<char16_t>(static_cast<unsigned char>(Data[i]) | static_cast<unsigned char>(Data[i + 1]) << 8);
        if (unit == 0) break;
        text += unit;
    }
    const auto utf8 = Utf16ToUtf8(text);
    if (!utf8) return std::nullopt;
    return Utf8ToSjis(*utf8);
}
}  // namespace

std::optional<std::string> TRegistryValue::AsSjis() const {
    if (Type != TypeString) return std::nullopt;
    return TextOf(Data);
}

std::optional<std::string> TRegistryValue::AsExpandableSjis() const {
    if (Type != TypeExpandString) return std::nullopt;
    return TextOf(Data);
}

TRegistryValue TRegistryValue::FromSjis(const std::string& text) {
    TRegistryValue value;
    // The terminator is stored too: "A" becomes 41 00 00 00.
    for (const char16_t unit : Utf8ToUtf16(SjisToUtf8Lossy(text)) + u'\0') {
        value.Data += static_cast<char>(unit & 0xFF);
        value.Data += static_cast<char>(unit >> 8);
    }
    return value;
}

#include "render/check_texts.h"

namespace render::CheckTexts {

std::string FillIn(std::string_view text, std::string_view first, std::string_view second) {
    std::string out;
    out.reserve(text.size() + first.size() + second.size());
    // "%" is never the second byte of a Shift_JIS character, so a byte-wise
    // search cannot find one inside a character.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            out += text[i + 1] == '1' ? first : second;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace render::CheckTexts

// Which installed font family stands for a font name a drawing stores.
#pragma once

#include <string_view>

namespace render {

// The family for Jw_cad's usual fonts (ＭＳ ゴシック: IPAGothic, ＭＳ Ｐゴシック:
// IPAPGothic, ＭＳ 明朝: IPAMincho, ＭＳ Ｐ明朝: IPAPMincho, also written in
// ASCII or with other blanks); empty for any other name, which a backend
// matches as best it can among its fonts for Japanese. The name is Shift_JIS.
std::string_view PreferredFamily(std::string_view sjisFontName);

// The family for a name that is empty or cannot be matched at all.
inline constexpr std::string_view kDefaultFamily = "IPAGothic";

}  // namespace render

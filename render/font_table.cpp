#include "render/font_table.h"

#include <string>

#include "common/text_filters.h"

namespace render {

namespace {

struct Substitute {
    std::string_view name;  // Shift_JIS, blanks removed, ASCII letters upper case
    std::string_view family;
};

// Proportional ("Ｐ") names first: they hold the fixed-pitch name's letters too.
constexpr Substitute kSubstitutes[] = {
    {"\x82\x6C\x82\x72\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", "IPAPGothic"},          // ＭＳＰゴシック
    {"\x82\x6C\x82\x72\x83\x53\x83\x56\x83\x62\x83\x4E", "IPAGothic"},                   // ＭＳゴシック
    {"\x82\x6C\x82\x72\x82\x6F\x96\xBE\x92\xA9", "IPAPMincho"},                          // ＭＳＰ明朝
    {"\x82\x6C\x82\x72\x96\xBE\x92\xA9", "IPAMincho"},                                   // ＭＳ明朝
    {"\x82\x6C\x82\x72\x82\x74\x82\x68\x83\x53\x83\x56\x83\x62\x83\x4E", "IPAPGothic"},  // ＭＳＵＩゴシック
    {"MSPGOTHIC", "IPAPGothic"},
    {"MSGOTHIC", "IPAGothic"},
    {"MSUIGOTHIC", "IPAPGothic"},
    {"MSPMINCHO", "IPAPMincho"},
    {"MSMINCHO", "IPAMincho"},
};

}  // namespace

std::string_view PreferredFamily(std::string_view sjisFontName) {
    const std::string key = UpperCaseSjis(StripBlanks(sjisFontName));
    for (const auto& s : kSubstitutes)
        if (key == s.name) return s.family;
    return {};
}

}  // namespace render

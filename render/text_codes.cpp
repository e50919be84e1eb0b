#include "render/text_codes.h"

#include <cmath>

#include "common/text_filters.h"

namespace render {

namespace {

// Raised, lowered and centred characters are this share of the text's height.
constexpr double kSmallScale = 0.5;
// Italic leans the characters' upright by this share of their height.
constexpr double kItalicLean = 0.2;
// Underline and strike-through: their height over the text's base and their
// width, as shares of the text's height.
constexpr double kUnderlineAt = 0.05, kStrikeAt = 0.45, kStyleLineWidth = 0.05;

// Start of the last character of a piece.
size_t LastCharacter(std::string_view text) {
    size_t last = 0;
    for (size_t i = 0; i < text.size(); i += SjisCharSize(text, i)) last = i;
    return last;
}

class Splitter {
public:
    explicit Splitter(std::string_view text) : text_(text) {}

    std::vector<TextPiece> Split() {
        for (size_t i = 0; i < text_.size();) i = Step(i);
        return std::move(pieces_);
    }

private:
    // Takes the character or code at i; returns where the next one starts.
    size_t Step(size_t i) {
        const size_t n = SjisCharSize(text_, i);
        if (n == 1 && text_[i] == '^' && i + 1 < text_.size()) {
            if (const size_t next = Code(i); next != i) return next;
        }
        Append(i, n);
        return i + n;
    }

    // The code at i (a "^"); returns i when there is none to take.
    size_t Code(size_t i) {
        const char letter = text_[i + 1];
        const size_t at = i + 2;  // the character the code is about
        const bool following = at < text_.size();
        switch (letter) {
            case '!': style_ |= kTextBold; return at;
            case '/': style_ |= kTextItalic; return at;
            case '_': style_ |= kTextUnderline; return at;
            case '-': style_ |= kTextStrike; return at;
            case '#': style_ = 0; return at;
            case 'u': return following ? Push(at, SjisCharSize(text_, at), TextPlace::Raised) : i;
            case 'd': return following ? Push(at, SjisCharSize(text_, at), TextPlace::Lowered) : i;
            case 'c': return following ? Push(at, SjisCharSize(text_, at), TextPlace::Centred) : i;
            case 'o':
            case 'b':
            case 'B':
                if (!following || !SplitOffPrevious()) return i;
                return Push(at, SjisCharSize(text_, at), letter == 'o' ? TextPlace::OverCentre : TextPlace::OverStart);
            case 'w':
                if (at + 1 >= text_.size() || SjisCharSize(text_, at) != 1 || SjisCharSize(text_, at + 1) != 1 ||
                    !SplitOffPrevious())
                    return i;
                return Push(at, 2, TextPlace::OverCentre);
        }
        return i;
    }

    size_t Push(size_t at, size_t n, TextPlace place) {
        pieces_.push_back({text_.substr(at, n), place, style_});
        return at + n;
    }

    // An inline character joins the piece before it when it follows it
    // directly in the same style.
    void Append(size_t at, size_t n) {
        if (!pieces_.empty()) {
            TextPiece& last = pieces_.back();
            const bool follows = last.sjis.data() + last.sjis.size() == text_.data() + at;
            if (last.place == TextPlace::Inline && last.style == style_ && follows) {
                last.sjis = std::string_view(last.sjis.data(), last.sjis.size() + n);
                return;
            }
        }
        pieces_.push_back({text_.substr(at, n), TextPlace::Inline, style_});
    }

    // Makes the previous character a piece of its own, for a character drawn
    // over it; false when there is none.
    bool SplitOffPrevious() {
        if (pieces_.empty()) return false;
        TextPiece& last = pieces_.back();
        if (last.place != TextPlace::Inline) return true;
        const size_t cut = LastCharacter(last.sjis);
        if (cut == 0) return true;
        TextPiece tail = last;
        tail.sjis = last.sjis.substr(cut);
        last.sjis = last.sjis.substr(0, cut);
        pieces_.push_back(tail);
        return true;
    }

    std::string_view text_;
    std::vector<TextPiece> pieces_;
    uint8_t style_ = 0;
};

double Scale(TextPlace place) {
    return place == TextPlace::Raised || place == TextPlace::Lowered || place == TextPlace::Centred ? kSmallScale : 1.0;
}

// How far the piece's cell sits above the text's base, in text heights.
double Shift(TextPlace place) {
    switch (place) {
        case TextPlace::Raised: return 1.0 - kSmallScale;
        case TextPlace::Centred: return (1.0 - kSmallScale) / 2;
        default: return 0.0;
    }
}

bool Overlay(TextPlace place) { return place == TextPlace::OverCentre || place == TextPlace::OverStart; }

}  // namespace

std::vector<TextPiece> SplitTextCodes(std::string_view sjis) { return Splitter(sjis).Split(); }

double NominalAdvance(std::string_view sjis) {
    double advance = 0.0;
    for (size_t i = 0; i < sjis.size(); i += SjisCharSize(sjis, i)) advance += SjisCharSize(sjis, i) == 2 ? 1.0 : 0.5;
    return advance;
}

std::optional<TextCodeLayout> LayOutTextCodes(const TextRun& run, std::string_view sjis, const TextAdvance& advance) {
    if (sjis.find('^') == std::string_view::npos) return std::nullopt;
    const std::vector<TextPiece> pieces = SplitTextCodes(sjis);
    if (pieces.size() == 1 && pieces[0].place == TextPlace::Inline && pieces[0].style == 0 &&
        pieces[0].sjis.size() == sjis.size())
        return std::nullopt;

    // Each piece's place along the run and its scale and shift: in cell
    // heights first, then as shares of the run.
    struct Span {
        double x = 0, width = 0, scale = 1, shift = 0;
    };
    std::vector<Span> spans(pieces.size());
    auto widthOf = [&](std::string_view text) {
        const double w = advance ? advance(text) : 0.0;
        return w > 0.0 && std::isfinite(w) ? w : NominalAdvance(text);
    };
    double x = 0.0;
    for (size_t k = 0; k < pieces.size(); ++k) {
        Span& s = spans[k];
        const TextPlace place = pieces[k].place;
        if (Overlay(place) && k > 0) {
            // Over the previous character, at its size and height.
            const Span& under = spans[k - 1];
            s.scale = under.scale;
            s.shift = under.shift;
            s.width = widthOf(pieces[k].sjis) * s.scale;
            s.x = place == TextPlace::OverCentre ? under.x + (under.width - s.width) / 2 : under.x;
            continue;
        }
        s.scale = Scale(place);
        s.shift = Shift(place);
        s.width = widthOf(pieces[k].sjis) * s.scale;
        s.x = x;
        x += s.width;
    }
    TextCodeLayout layout;
    if (!(x > 0.0)) return layout;

    const double height = std::hypot(run.up.x, run.up.y);
    const double length = std::hypot(run.run.x, run.run.y);
    const Point lean = length > 0.0 ? run.run * (height * kItalicLean / length) : Point{};
    layout.lineWidth = height * kStyleLineWidth;
    for (size_t k = 0; k < pieces.size(); ++k) {
        const Span& s = spans[k];
        const uint8_t style = pieces[k].style;
        PlacedPiece placed;
        placed.sjis = pieces[k].sjis;
        placed.bold = style & kTextBold;
        placed.run = run;
        const Point upright = style & kTextItalic ? run.up + lean : run.up;
        const Point start = run.base + run.run * (s.x / x);
        placed.run.base = start + upright * s.shift;
        placed.run.run = run.run * (s.width / x);
        placed.run.up = upright * s.scale;
        layout.pieces.push_back(placed);
        if (Overlay(pieces[k].place)) continue;
        const Point end = start + placed.run.run;
        if (style & kTextUnderline)
            layout.lines.push_back({start + run.up * kUnderlineAt, end + run.up * kUnderlineAt});
        if (style & kTextStrike) layout.lines.push_back({start + run.up * kStrikeAt, end + run.up * kStrikeAt});
    }
    return layout;
}

}  // namespace render

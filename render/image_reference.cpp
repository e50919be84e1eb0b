/*
 * Recognises image texts and splits them into a file name and placement numbers, then judges how
 * far those numbers can be relied on. The reader strips the prefix without checking it, so callers
 * test with IsImageText first.
 */
#include "render/image_reference.h"

#include <cmath>

#include "common/number_text.h"

namespace render {

namespace {
constexpr std::string_view kImagePrefix = "^@BM";
constexpr std::string_view kCarriedPrefix = "%temp%";
}  // namespace

bool IsImageText(std::string_view text) { return text.substr(0, kImagePrefix.size()) == kImagePrefix; }

ImageReference ReadImageReference(std::string_view text) {
    ImageReference ref;
    text.remove_prefix(std::min(text.size(), kImagePrefix.size()));
    if (text.substr(0, kCarriedPrefix.size()) == kCarriedPrefix) {
        ref.carried = true;
        text.remove_prefix(kCarriedPrefix.size());
    }
    // Without a comma the whole rest is the name and the loop below does not run.
    const size_t comma = text.find(',');
    ref.name = std::string(text.substr(0, comma));
    bool allNumbers = true;
    for (size_t at = comma; at != std::string_view::npos;) {
        const size_t next = text.find(',', at + 1);
        const std::string_view field = text.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
        const double v = TextToFloat(field);
        // TextToFloat gives 0 for anything that is not a number: only a
        // field that really says 0 counts as one.
        const bool number = v != 0.0 || field.find_first_not_of(" +-0.eE") == std::string_view::npos;
        // An empty field passes the zero test above, so it is turned away here.
        if (number && std::isfinite(v) && !field.empty()) {
            ref.numbers.push_back(v);
        } else {
            // The bad field is dropped and later numbers move up: "x,100,50" still gives 100 by
            // 50, but sized stays false.
            allNumbers = false;
        }
        at = next;
    }
    const auto& n = ref.numbers;
    const bool neutralTail =
        n.size() == 2 || (n.size() == 6 && n[2] == 0.0 && n[3] == 0.0 && n[4] == 1.0 && n[5] == 0.0);
    if (n.size() >= 2 && n[0] > 0.0 && n[1] > 0.0) {
        ref.proportioned = true;
        ref.width = n[0];
        ref.height = n[1];
        ref.sized = allNumbers && neutralTail;
    }
    return ref;
}

}  // namespace render

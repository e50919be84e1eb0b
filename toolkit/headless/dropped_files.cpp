/*
 * Hands out the names of one drop, cut to a byte limit at a character boundary.
 */
#include "toolkit/headless/dropped_files.h"

#include <algorithm>

#include "common/number_text.h"
#include "common/text_filters.h"

std::optional<std::string> HeadlessDroppedFiles::Name(int index, size_t maxBytes) {
    if (index < 0 || index >= Count() || !names_[index]) return std::nullopt;
    const std::string& name = *names_[index];
    size_t end = 0;
    // With maxBytes 3 and two double-byte characters, the second would end at 4, so 2 bytes are
    // returned.
    while (end < name.size()) {
        const size_t step = SjisCharSize(name, end);
        if (end + step > maxBytes) break;
        end += step;
    }
    return name.substr(0, std::min(end, name.size()));
}

/*
 * Reads the file names out of a shell drop handle as Shift_JIS and releases the handle once, in
 * Finish or at the latest in the destructor.
 */
#include "toolkit/win32/dropped_files.h"

#include <shellapi.h>

#include "common/number_text.h"
#include "common/text_filters.h"

Win32DroppedFiles::~Win32DroppedFiles() { Finish(); }

int Win32DroppedFiles::Count() {
    if (!drop_) return 0;
    return static_cast<int>(DragQueryFileW(drop_, 0xFFFFFFFF, nullptr, 0));
}

std::optional<std::string> Win32DroppedFiles::Name(int index, size_t maxBytes) {
    if (!drop_ || index < 0 || index >= Count()) return std::nullopt;
    // Without a buffer the call returns the length, not counting the closing zero.
    const UINT length = DragQueryFileW(drop_, static_cast<UINT>(index), nullptr, 0);
    std::wstring name(length + 1, L'\0');
    const UINT got = DragQueryFileW(drop_, static_cast<UINT>(index), name.data(), length + 1);
    name.resize(got);
    auto sjis = WideToSjis(name);
    if (!sjis) return std::nullopt;
    // Cut to maxBytes without splitting a double-byte character.
    size_t end = 0;
    // With maxBytes 3 and two double-byte characters, end goes to 2; the next step would make 4,
    // so 2 bytes stay.
    while (end < sjis->size()) {
        const size_t step = SjisCharSize(*sjis, end);
        if (end + step > maxBytes) break;
        end += step;
    }
    sjis->resize(std::min(end, sjis->size()));
    return sjis;
}

void Win32DroppedFiles::Finish() {
    if (drop_) DragFinish(drop_);
    // Cleared so that a second Finish does nothing and Count gives 0.
    drop_ = nullptr;
}

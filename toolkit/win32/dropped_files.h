// The files of one shell drop, behind its HDROP.
#pragma once

#include "toolkit/win32/wide_text.h"

#include <shellapi.h>

#include <optional>
#include <string>

#include "toolkit/services.h"

class Win32DroppedFiles : public IDroppedFiles {
public:
    explicit Win32DroppedFiles(HDROP drop) : drop_(drop) {}
    // Releases the handle when Finish was not called.
    ~Win32DroppedFiles() override;
    Win32DroppedFiles(const Win32DroppedFiles&) = delete;
    Win32DroppedFiles& operator=(const Win32DroppedFiles&) = delete;

    // DragQueryFileW(drop, 0xFFFFFFFF).
    int Count() override;
    // DragQueryFileW of index in Shift_JIS, cut to maxBytes bytes (never
    // inside a double-byte character); nullopt when it has no Shift_JIS form
    // or the index is out of range.
    std::optional<std::string> Name(int index, size_t maxBytes) override;
    // DragFinish, once.
    void Finish() override;

private:
    HDROP drop_;
};

// The drawing the window has loaded, as state of its own: the drawing's
// label only shows it; the print run, its log and the retry read it here.
#pragma once

#include <optional>
#include <string>

struct TLoadedDrawing {
    std::string Path;       // as it was opened (Shift_JIS)
    bool ReadWhole = true;  // false: read in part, up to where reading stopped
    bool Missing = false;   // no file was there to read (a set names it; nothing was read)
};

// Does the name lead to the loaded drawing's file (by the file system, so
// another spelling of the same file counts)? False when none is loaded.
bool IsSameFileAs(const std::optional<TLoadedDrawing>& drawing, const std::string& fileName);

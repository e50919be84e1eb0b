/*
 * Turns both names into paths and lets the file system compare them.
 */
#include "app/loaded_drawing.h"

#include <filesystem>
#include <system_error>

#include "app/file_names.h"

bool IsSameFileAs(const std::optional<TLoadedDrawing>& drawing, const std::string& fileName) {
    if (!drawing) return false;
    const auto other = ToPath(fileName);
    const auto loaded = ToPath(drawing->Path);
    if (!other || !loaded) return false;
    // With an error code passed, a missing file gives false, not an exception.
    std::error_code error;
    return std::filesystem::equivalent(*other, *loaded, error);
}

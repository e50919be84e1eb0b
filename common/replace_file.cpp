#include "common/replace_file.h"

#include <fstream>
#include <random>
#include <system_error>

std::filesystem::path TemporarySibling(const std::filesystem::path& target) {
    std::random_device random;
    auto name = target.filename();
    name += ".~" + std::to_string(random()) + std::to_string(random() & 0xFFFF) + ".tmp";
    return target.parent_path() / name;
}

bool ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& target) {
    std::error_code error;
    std::filesystem::rename(from, target, error);
    if (error && std::filesystem::is_regular_file(target)) {
        // Some platforms refuse to rename over an existing file; anything
        // else of that name (a folder) is never removed.
        std::filesystem::remove(target, error);
        std::filesystem::rename(from, target, error);
    }
    return !error;
}

bool WriteFileReplacing(const std::filesystem::path& target, std::string_view bytes) {
    const auto temporary = TemporarySibling(target);
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.close();
            written = !out.fail();
        }
    }
    if (written && ReplaceFile(temporary, target)) return true;
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
}

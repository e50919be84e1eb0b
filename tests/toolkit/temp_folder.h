// A fresh folder under the system's temporary folder, removed with its
// content at the end of the test.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mulsheet-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code form does not throw on a failed removal; an exception leaving a
        // destructor would end the test program.
        std::filesystem::remove_all(path_, ec);
    }
    // A copy's destructor would remove the folder while the other object still used it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes with this statement, so the text can be read or run right after.
    std::ofstream(path, std::ios::binary) << text;
}

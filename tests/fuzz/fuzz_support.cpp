/*
 * Gives a target its scratch folder, file access and a way to stop. ScratchFolder makes the folder
 * on its first call, and clearing and moving in reach it through that function, so either may come
 * first. Failing to make, enter or write there aborts; removal ignores errors.
 */
#include "tests/fuzz/fuzz_support.h"

#include <sanitizer/common_interface_defs.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {
void RemoveScratch() {
    std::error_code ignored;
    fs::remove_all(ScratchFolder(), ignored);
}
}  // namespace

const fs::path& ScratchFolder() {
    static const fs::path folder = [] {
        std::error_code error;
        fs::path base = "/dev/shm";
        if (!fs::is_directory(base, error)) base = fs::temp_directory_path();
        std::string pattern = (base / "mulsheet-fuzz-XXXXXX").string();
        // mkdtemp replaces the six X in place, so pattern then holds the real folder name.
        if (!mkdtemp(pattern.data())) {
            std::perror("fuzz target: mkdtemp");
            std::abort();
        }
        std::atexit(RemoveScratch);
        return fs::path(pattern);
    }();
    return folder;
}

void ClearScratch() {
    std::error_code error;
    // The folder itself stays, as it may be the current one; if it cannot be opened, the loop does
    // not run.
    for (const auto& entry : fs::directory_iterator(ScratchFolder(), error)) {
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);
    }
}

void LiveInScratch() {
    static const bool done = [] {
        // Making the folder first lets its fallback see TMPDIR as it was before this change.
        const std::string folder = ScratchFolder().string();
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_STATE_HOME", folder.c_str(), 1);
        setenv("TMPDIR", folder.c_str(), 1);
        if (chdir(folder.c_str()) != 0) {
            std::perror("fuzz target: chdir");
            std::abort();
        }
        return true;
    }();
    (void)done;
}

void WriteWholeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream failed, so this check covers both.
    if (!out.flush()) {
        std::perror("fuzz target: cannot write a scratch file");
        std::abort();
    }
}

// A missing file reads as empty.
std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Fault(const char* target, const std::string& what) {
    const std::string message = std::string(target) + ": " + what;
    std::fprintf(stderr, "%s\n", message.c_str());
    // Also where libFuzzer closed standard error (-close_fd_mask): the
    // sanitizers' report channel stays open.
    __sanitizer_report_error_summary(message.c_str());
    std::abort();
}

#include "common/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

bool CreateNewFile(const fs::path& file) {
#ifdef _WIN32
    // The Windows C library has no exclusive mode; the names made here are
    // fresh or the user's own, so a check just before is as good.
    std::error_code error;
    if (fs::symlink_status(file, error).type() != fs::file_type::not_found) {
        errno = EEXIST;
        return false;
    }
    return static_cast<bool>(std::ofstream(file, std::ios::binary));
#else
    std::FILE* created = std::fopen(file.c_str(), "wbx");
    return created && std::fclose(created) == 0;
#endif
}

fs::path TemporarySibling(const fs::path& target) {
    std::random_device random;
    auto name = target.filename();
    name += ".~" + std::to_string(random()) + std::to_string(random() & 0xFFFF) + ".tmp";
    return target.parent_path() / name;
}

bool ReplaceFile(const fs::path& from, const fs::path& target) {
    std::error_code error;
    fs::rename(from, target, error);
    if (error && fs::is_regular_file(target)) {
        // Some platforms refuse to rename over an existing file; anything
        // else of that name (a folder) is never removed.
        fs::remove(target, error);
        fs::rename(from, target, error);
    }
    return !error;
}

namespace {

// The system's reason for the last failure ("No space left on device").
std::string SystemReason(const char* otherwise) {
    const int number = errno;
    return number ? std::strerror(number) : otherwise;
}

}  // namespace

ReplacingFile::ReplacingFile(const fs::path& target) : target_(target) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(target_, error))) {
        const auto named = fs::canonical(target_, error);
        if (!error) target_ = named;
    }
    // (A target that cannot be looked at is left to the file's creation to
    // report.)
    const auto status = fs::status(target_, error);
    const auto type = status.type();
    if (type != fs::file_type::not_found && type != fs::file_type::none && type != fs::file_type::regular) {
        // A device or a folder cannot be renamed over; writing into a
        // device instead would not be the all-or-nothing write promised.
        error_ = "not a regular file";
        return;
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        const auto candidate = TemporarySibling(target_);
        errno = 0;
        if (CreateNewFile(candidate)) {
            temporary_ = candidate;
            break;
        }
        if (errno != EEXIST) break;
    }
    if (temporary_.empty()) {
        error_ = "cannot create a file beside it: " + SystemReason("failed");
        return;
    }
    errno = 0;
    if (!file_.open(temporary_, std::ios::out | std::ios::binary)) {
        error_ = "cannot open the new file: " + SystemReason("failed");
        Discard();
    }
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Discard() {
    file_.close();
    if (temporary_.empty()) return;
    std::error_code ignored;
    fs::remove(temporary_, ignored);
    temporary_.clear();
}

bool ReplacingFile::Write(const void* data, size_t size) {
    if (Failed() || !file_.is_open()) return false;
    errno = 0;
    const auto n = static_cast<std::streamsize>(size);
    if (file_.sputn(static_cast<const char*>(data), n) == n) return true;
    error_ = SystemReason("write failed");
    return false;
}

void ReplacingFile::Fail(const std::string& reason) {
    if (!Failed()) error_ = reason.empty() ? "failed" : reason;
}

bool ReplacingFile::Commit() {
    if (!Failed() && file_.is_open()) {
        // Closing writes what is buffered: its failure is a failed write.
        errno = 0;
        if (!file_.close()) error_ = SystemReason("write failed");
    }
    if (!Failed() && temporary_.empty()) error_ = "not written";
    if (!Failed()) {
        std::error_code error;
        // The replaced file's permissions go to its successor.
        const auto status = fs::status(target_, error);
        if (fs::is_regular_file(status))
            fs::permissions(temporary_, status.permissions(), fs::perm_options::replace, error);
        if (ReplaceFile(temporary_, target_)) {
            temporary_.clear();
            return true;
        }
        error_ = "cannot be moved into place";
    }
    Discard();
    return false;
}

bool WriteFileReplacing(const fs::path& target, std::string_view bytes) {
    ReplacingFile file(target);
    return file.Write(bytes.data(), bytes.size()) && file.Commit();
}

// Replacing a file only once its new contents are complete.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// Creates an empty file; false (errno EEXIST) when anything of that name
// exists already, a link included, so that no existing file is ever
// truncated or followed.
bool CreateNewFile(const std::filesystem::path& file);

// A fresh name beside target for writing the new contents.
std::filesystem::path TemporarySibling(const std::filesystem::path& target);
// Moves the finished file over target; false when that fails (from is then
// left in place for the caller to remove).
bool ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& target);

// A file written beside its target (a new file of a fresh name in the same
// folder) and moved over the target only once it is complete. Until Commit
// succeeds the target stays as it was; a file not committed is removed.
// A target that exists but is no regular file (a folder, a device) is never
// replaced. A link to a file is written through: the new file goes beside
// the file it names.
class ReplacingFile {
public:
    explicit ReplacingFile(const std::filesystem::path& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // False when the new file could not be made (Error says why).
    bool IsOpen() const { return file_.is_open(); }
    // The new file, for a writer that opens it by name itself.
    const std::filesystem::path& TemporaryPath() const { return temporary_; }
    // Writes all of data; false, and the file failed, when any of it was not.
    bool Write(const void* data, size_t size);
    // Marks the file failed, for a failure found by its writer.
    void Fail(const std::string& reason);
    bool Failed() const { return !error_.empty(); }
    // Why the file failed: "No space left on device", "not a regular file".
    const std::string& Error() const { return error_; }
    // Flushes and closes the file and moves it over the target; false when
    // that or anything before failed, with the temporary file removed.
    bool Commit();

private:
    void Discard();

    std::filesystem::path target_, temporary_;
    std::filebuf file_;
    std::string error_;
};

// Writes bytes to a temporary sibling and moves it over target; on any
// failure target is left as it was and no temporary file remains.
bool WriteFileReplacing(const std::filesystem::path& target, std::string_view bytes);

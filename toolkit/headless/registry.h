// The registry of the headless backend: keys and values in memory, read from
// and written to a text file in the regedit format ("REGEDIT4", UTF-8), so a
// person can set Jw_cad's open command once by editing it.
//
//   REGEDIT4
//
//   [HKEY_CLASSES_ROOT\Jwwin.Document\shell\open\command]
//   @="\"C:\\JWW\\Jw_win.exe\" \"%1\""
//
// A text value (type 1 holding UTF-16 with one terminating zero and no line
// break) is written as "text" with \\ and \" escapes; every other value as
// hex(type):xx,xx,... with its raw bytes, so values come back byte-exact.
// Reading also takes hex:xx (binary), dword:xxxxxxxx, ';' comments, lines
// continued by a trailing "\", and skips lines it cannot read.
// Key paths and value names are case-insensitive, as in Windows.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/services.h"

inline constexpr const char* kRegistryFileName = "registry.reg";

class HeadlessRegistry : public IRegistry {
public:
    // file empty: kept in memory only.
    explicit HeadlessRegistry(std::filesystem::path file = {}) : file_(std::move(file)) {}

    // Replaces the content with the file's. A missing file gives an empty
    // registry (true); false when the file exists but cannot be read.
    bool Load();
    // Writes the file atomically: a temporary file beside it, then a rename.
    bool Save() const;

    // path is Shift_JIS; a trailing "\" is ignored. nullptr when the key is
    // missing and create is false, or when the path has no Unicode form.
    std::unique_ptr<IRegistryKey> OpenKey(TRegistryRoot root, const std::string& path, bool create) override;

    // Direct access with UTF-8 full key paths ("HKEY_CURRENT_USER\SOFTWARE\..."),
    // for the command line and the tests.
    bool KeyExists(std::string_view key) const;
    std::optional<TRegistryValue> Get(std::string_view key, std::string_view name) const;
    void Set(std::string_view key, std::string_view name, TRegistryValue value);

    // The file's text, and reading a text (replacing the content).
    std::string ToText() const;
    void FromText(std::string_view text);

    const std::filesystem::path& File() const { return file_; }

private:
    struct Value {
        std::string Name;  // UTF-8, as first written
        TRegistryValue Data;
    };
    struct Key {
        std::string Path;  // UTF-8, as first written
        std::vector<Value> Values;
    };

    const Key* FindKey(std::string_view path) const;
    Key& CreateKey(std::string_view path);

    std::filesystem::path file_;
    std::map<std::string, Key> keys_;  // by folded, normalised path
};

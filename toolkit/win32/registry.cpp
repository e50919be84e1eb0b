#include "toolkit/win32/registry.h"

#include <vector>

namespace {

std::optional<std::wstring> KeyPath(const std::string& path) {
    auto wide = SjisToWide(path);
    if (!wide) return std::nullopt;
    while (!wide->empty() && wide->back() == L'\\') wide->pop_back();
    while (!wide->empty() && wide->front() == L'\\') wide->erase(0, 1);
    return wide;
}

// Opens (or creates) a subkey of key; the key itself for an empty path.
HKEY OpenSubKey(HKEY key, const std::wstring& path, bool create, REGSAM access) {
    HKEY sub = nullptr;
    LSTATUS status;
    if (create) {
        status =
            RegCreateKeyExW(key, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &sub, nullptr);
    } else {
        status = RegOpenKeyExW(key, path.c_str(), 0, access, &sub);
    }
    return status == ERROR_SUCCESS ? sub : nullptr;
}

}  // namespace

Win32RegistryKey::~Win32RegistryKey() {
    if (key_) RegCloseKey(key_);
}

std::optional<TRegistryValue> Win32RegistryKey::Read(const std::string& subKey, const std::string& name) {
    const auto path = KeyPath(subKey);
    const auto valueName = SjisToWide(name);
    if (!path || !valueName) return std::nullopt;
    HKEY key = key_;
    if (!path->empty()) {
        key = OpenSubKey(key_, *path, false, KEY_READ);
        if (!key) return std::nullopt;
    }
    std::optional<TRegistryValue> result;
    DWORD type = 0, size = 0;
    // A value may change size between the two calls: ask again then.
    for (int attempt = 0; attempt < 4; ++attempt) {
        LSTATUS status = RegQueryValueExW(key, valueName->c_str(), nullptr, &type, nullptr, &size);
        if (status != ERROR_SUCCESS) break;
        std::vector<BYTE> data(size);
        DWORD got = size;
        status = RegQueryValueExW(key, valueName->c_str(), nullptr, &type, data.empty() ? nullptr : data.data(), &got);
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS) break;
        TRegistryValue value;
        value.Type = type;
        value.Data.assign(reinterpret_cast<const char*>(data.data()), got);
        result = std::move(value);
        break;
    }
    if (key != key_) RegCloseKey(key);
    return result;
}

bool Win32RegistryKey::Write(const std::string& subKey, const std::string& name, const TRegistryValue& value) {
    const auto path = KeyPath(subKey);
    const auto valueName = SjisToWide(name);
    if (!path || !valueName || value.Data.size() > 0x7FFFFFFF) return false;
    HKEY key = key_;
    if (!path->empty()) {
        key = OpenSubKey(key_, *path, true, KEY_WRITE);
        if (!key) return false;
    }
    // For a text whose last character is not zero, Windows stores one more
    // character when the one after the given bytes is zero ("a forgotten
    // terminator"). A non-zero guard behind the bytes keeps them exact.
    std::string bytes = value.Data;
    bytes.append("\xFF\xFF", 2);
    const LSTATUS status =
        RegSetValueExW(key, valueName->c_str(), 0, value.Type, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(value.Data.size()));
    if (key != key_) RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

std::unique_ptr<IRegistryKey> Win32Registry::OpenKey(TRegistryRoot root, const std::string& path, bool create) {
    const auto keyPath = KeyPath(path);
    if (!keyPath) return nullptr;
    HKEY rootKey = root == TRegistryRoot::ClassesRoot ? HKEY_CLASSES_ROOT : HKEY_CURRENT_USER;
    HKEY key = OpenSubKey(rootKey, *keyPath, create, KEY_READ | KEY_WRITE);
    // HKEY_CLASSES_ROOT entries of the machine are read-only for a user.
    if (!key && !create) key = OpenSubKey(rootKey, *keyPath, false, KEY_READ);
    if (!key) return nullptr;
    return std::make_unique<Win32RegistryKey>(key);
}

// The Windows registry: keys under HKEY_CLASSES_ROOT and HKEY_CURRENT_USER,
// values kept in the registry's own form (type and raw bytes).
#pragma once

#include "toolkit/win32/wide_text.h"

#include <memory>
#include <optional>
#include <string>

#include "toolkit/services.h"

class Win32RegistryKey : public IRegistryKey {
public:
    explicit Win32RegistryKey(HKEY key) : key_(key) {}
    ~Win32RegistryKey() override;
    Win32RegistryKey(const Win32RegistryKey&) = delete;
    Win32RegistryKey& operator=(const Win32RegistryKey&) = delete;

    // RegQueryValueExW: the value's type and its bytes exactly as stored.
    std::optional<TRegistryValue> Read(const std::string& subKey, const std::string& name) override;
    // RegSetValueExW with the value's type and bytes; the subkey is created
    // when missing.
    bool Write(const std::string& subKey, const std::string& name, const TRegistryValue& value) override;

    HKEY Handle() const { return key_; }

private:
    HKEY key_;
};

class Win32Registry : public IRegistry {
public:
    // create: RegCreateKeyExW, else RegOpenKeyExW. Opened for reading and
    // writing, or for reading only when writing is not allowed. A leading or
    // trailing backslash of path is ignored.
    std::unique_ptr<IRegistryKey> OpenKey(TRegistryRoot root, const std::string& path, bool create) override;
};

#include "toolkit/win32/file_locks.h"

#include "toolkit/win32/wide_text.h"

namespace {

class HeldFile : public IHeldLock {
public:
    explicit HeldFile(HANDLE file) : file_(file) {}
    ~HeldFile() override { CloseHandle(file_); }  // the file goes with the handle

private:
    HANDLE file_;
};

}  // namespace

std::unique_ptr<IHeldLock> Win32FileLocks::TryLock(const std::filesystem::path& file, bool& heldElsewhere) {
    heldElsewhere = false;
    // No sharing: a second open fails while this handle lives; Windows
    // closes it when the process ends, however it ends.
    const HANDLE handle = CreateFileW(file.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        heldElsewhere = GetLastError() == ERROR_SHARING_VIOLATION;
        return nullptr;
    }
    return std::make_unique<HeldFile>(handle);
}

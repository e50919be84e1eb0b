#include "toolkit/headless/file_locks.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// flock belongs to the open file, so two holders in one process exclude each
// other as two processes do.
class HeldFlock : public IHeldLock {
public:
    explicit HeldFlock(int fd) : fd_(fd) {}
    ~HeldFlock() override { close(fd_); }  // closing lets go of the lock

private:
    int fd_;
};

}  // namespace

std::unique_ptr<IHeldLock> HeadlessFileLocks::TryLock(const std::filesystem::path& file, bool& heldElsewhere) {
    heldElsewhere = false;
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere = errno == EWOULDBLOCK;
        close(fd);
        return nullptr;
    }
    return std::make_unique<HeldFlock>(fd);
}

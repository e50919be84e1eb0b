// File locks of the headless backend: flock on a file kept open while the
// lock is held.
#pragma once

#include "toolkit/services.h"

class HeadlessFileLocks : public IFileLocks {
public:
    std::unique_ptr<IHeldLock> TryLock(const std::filesystem::path& file, bool& heldElsewhere) override;
};

// File locks of the Win32 backend: the file opened with no sharing while the
// lock is held.
#pragma once

#include "toolkit/services.h"

class Win32FileLocks : public IFileLocks {
public:
    std::unique_ptr<IHeldLock> TryLock(const std::filesystem::path& file, bool& heldElsewhere) override;
};

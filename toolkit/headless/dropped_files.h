// The files of one drop, given as a list of Shift_JIS names (nullopt for a
// name without a Shift_JIS form).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "toolkit/services.h"

class HeadlessDroppedFiles : public IDroppedFiles {
public:
    explicit HeadlessDroppedFiles(std::vector<std::optional<std::string>> names) : names_(std::move(names)) {}

    int Count() override { return static_cast<int>(names_.size()); }
    // At most maxBytes bytes, never half a double-byte character; nullopt for
    // an index out of range.
    std::optional<std::string> Name(int index, size_t maxBytes) override;
    void Finish() override { ++FinishCalls; }

    bool Finished() const { return FinishCalls > 0; }
    int FinishCalls = 0;

private:
    std::vector<std::optional<std::string>> names_;
};

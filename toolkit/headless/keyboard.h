// The ESC key of the headless backend: Ctrl+C (SIGINT) while armed counts as
// ESC held down, from the signal on until Disarm.
#pragma once

#include <csignal>
#include <functional>

#include "toolkit/services.h"

class HeadlessKeyboard : public IKeyboard {
public:
    HeadlessKeyboard() = default;
    ~HeadlessKeyboard() override { Disarm(); }
    HeadlessKeyboard(const HeadlessKeyboard&) = delete;
    HeadlessKeyboard& operator=(const HeadlessKeyboard&) = delete;

    // OnEscapeHeld's answer when set, else whether SIGINT arrived while armed.
    bool EscapeHeld() override;

    // Installs the SIGINT handler (keeping the previous one). One keyboard of
    // the process can be armed at a time; false when another is, or when the
    // handler cannot be installed.
    bool Arm();
    // Puts the previous handler back and forgets a received SIGINT.
    void Disarm();
    bool Armed() const { return armed_; }

    // Test hook: called at every question, its answer is the key's state.
    std::function<bool()> OnEscapeHeld;
    int EscapeQuestions = 0;

private:
    bool armed_ = false;
    struct sigaction previous_ {};
};

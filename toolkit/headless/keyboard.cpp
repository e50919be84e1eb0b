/*
 * Turns SIGINT into a held ESC key: the handler sets a process-wide flag that EscapeHeld polls
 * between Arm and Disarm.
 */
#include "toolkit/headless/keyboard.h"

#include <atomic>

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");
std::atomic<bool> interrupted{false};
std::atomic<bool> anyArmed{false};

extern "C" void OnInterrupt(int) { interrupted.store(true); }

}  // namespace

bool HeadlessKeyboard::EscapeHeld() {
    ++EscapeQuestions;
    if (OnEscapeHeld) return OnEscapeHeld();
    return armed_ && interrupted.load();
}

bool HeadlessKeyboard::Arm() {
    // Going on would save our own handler as previous_.
    if (armed_) return true;
    bool expected = false;
    if (!anyArmed.compare_exchange_strong(expected, true)) return false;
    // Cleared before the handler is installed, so a signal arriving right after that is not lost.
    interrupted.store(false);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGINT, &action, &previous_) != 0) {
        anyArmed.store(false);
        return false;
    }
    armed_ = true;
    return true;
}

void HeadlessKeyboard::Disarm() {
    if (!armed_) return;
    sigaction(SIGINT, &previous_, nullptr);
    interrupted.store(false);
    armed_ = false;
    // Released last, so no other keyboard arms before the old handler is back.
    anyArmed.store(false);
}

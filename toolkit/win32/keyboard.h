// The ESC key's state at this moment.
#pragma once

#include "toolkit/services.h"

class Win32Keyboard : public IKeyboard {
public:
    // GetAsyncKeyState(VK_ESCAPE) & 0x8000.
    bool EscapeHeld() override;
};

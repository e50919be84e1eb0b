/*
 * Asks Windows directly whether ESC is down, without waiting for key messages.
 */
#include "toolkit/win32/keyboard.h"

#include "toolkit/win32/wide_text.h"

bool Win32Keyboard::EscapeHeld() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

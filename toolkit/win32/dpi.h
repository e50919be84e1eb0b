// Dots per inch of the screen and of a window, with the functions of newer
// Windows versions looked up at run time (the program also starts where
// they are missing).
#pragma once

#include "toolkit/win32/wide_text.h"

// GetDpiForSystem, else the screen's LOGPIXELSY.
int SystemDpi();
// GetDpiForWindow, else SystemDpi().
int WindowDpi(HWND hwnd);
// SetProcessDpiAwarenessContext(PER_MONITOR_AWARE_V2), else
// SetProcessDPIAware; false when neither took effect (for example because
// the manifest already set the awareness).
bool EnablePerMonitorDpi();

// The factory of control peers, and one maker per kind of widget, each
// defined in the file of its kind (button_peer.cpp, list_box_peer.cpp, ...).
#pragma once

#include <memory>

#include "toolkit/win32/control_peer.h"
#include "toolkit/sheet_preview.h"

// The peer for the widget's kind. Throws std::invalid_argument for a kind
// that has no control here, or a widget that is not of the kind it names:
// a widget must never silently go missing from the window.
std::unique_ptr<Win32ControlPeer> MakeControlPeer(TWidget& widget);

// Registers the window classes the peers use (once per process).
void RegisterControlClasses(HINSTANCE instance);

std::unique_ptr<Win32ControlPeer> MakePanelPeer(TPanel& panel);
std::unique_ptr<Win32ControlPeer> MakeLabelPeer(TLabel& label);
std::unique_ptr<Win32ControlPeer> MakeButtonPeer(TButton& button);
std::unique_ptr<Win32ControlPeer> MakeCheckBoxPeer(TCheckBox& box);
std::unique_ptr<Win32ControlPeer> MakeRadioButtonPeer(TRadioButton& button);
std::unique_ptr<Win32ControlPeer> MakeEditPeer(TEdit& edit);
std::unique_ptr<Win32ControlPeer> MakeListBoxPeer(TListBox& list);
std::unique_ptr<Win32ControlPeer> MakeStatusBarPeer(TStatusBar& bar);
std::unique_ptr<Win32ControlPeer> MakeSheetPreviewPeer(TSheetPreview& preview);
std::unique_ptr<Win32ControlPeer> MakeSplitterPeer(TSplitter& splitter);
void RegisterPanelClass(HINSTANCE instance);
void RegisterSheetPreviewClass(HINSTANCE instance);
void RegisterSplitterClass(HINSTANCE instance);

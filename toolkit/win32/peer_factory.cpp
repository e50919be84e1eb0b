/*
 * Turns a widget of the model into the Win32 peer for it, and registers window classes for
 * controls. The kind a widget reports picks the maker, and a checked cast proves the object is of
 * that class before the maker gets it. A class must be registered before the first window of it is
 * created.
 */
#include "toolkit/win32/control_peers.h"

#include <stdexcept>
#include <string>

namespace {

// The widget as the class its kind names; refused when it is not one.
template <class Widget>
Widget& AsKind(TWidget& widget) {
    // The pointer form gives null on a mismatch, so the error can name the widget; a class derived
    // from Widget passes too.
    if (auto* w = dynamic_cast<Widget*>(&widget)) return *w;
    throw std::invalid_argument("widget " + widget.Name + " is not of the kind it reports");
}

}  // namespace

std::unique_ptr<Win32ControlPeer> MakeControlPeer(TWidget& widget) {
    const TWidgetKind kind = widget.Kind();
    switch (kind) {
        case TWidgetKind::Panel: return MakePanelPeer(AsKind<TPanel>(widget));
        case TWidgetKind::Label: return MakeLabelPeer(AsKind<TLabel>(widget));
        case TWidgetKind::Button: return MakeButtonPeer(AsKind<TButton>(widget));
        case TWidgetKind::CheckBox: return MakeCheckBoxPeer(AsKind<TCheckBox>(widget));
        case TWidgetKind::RadioButton: return MakeRadioButtonPeer(AsKind<TRadioButton>(widget));
        case TWidgetKind::Edit: return MakeEditPeer(AsKind<TEdit>(widget));
        case TWidgetKind::ListBox: return MakeListBoxPeer(AsKind<TListBox>(widget));
        case TWidgetKind::StatusBar: return MakeStatusBarPeer(AsKind<TStatusBar>(widget));
        case TWidgetKind::SheetPreview: return MakeSheetPreviewPeer(AsKind<TSheetPreview>(widget));
        case TWidgetKind::Splitter: return MakeSplitterPeer(AsKind<TSplitter>(widget));
    }
    // Reached by a kind without a case above; the switch has no default, so a compiler can warn of
    // one left out.
    throw std::invalid_argument("no Win32 control for widget " + widget.Name + " (kind " +
                                std::to_string(static_cast<int>(kind)) + ")");
}

void RegisterControlClasses(HINSTANCE instance) {
    RegisterPanelClass(instance);
    RegisterSheetPreviewClass(instance);
    RegisterSplitterClass(instance);
}

// Model widgets of the main window. Each widget holds its own state; a
// backend peer, when there is one, mirrors it on screen and reports the
// user's changes back through the same setters.
//
// Every widget has the same shape: state set through setters that notify the
// peer, and event callbacks (std::function) that the backend or the tests call.
// Texts are Shift_JIS bytes.
//
// A form's widget is declared once, as a member of the form, with everything
// that places it:
//
//   TButton PrintButton{*this, "PrintButton",
//                       {.Parent = &ControlPanel, .Bounds = {8, 28, 97, 25}, .TabOrder = 4},
//                       Texts::PrintButtonCaption, [this] { PrintSelectedSheets(); }};
//
// Constructing it adds it to the form's widget list (TForm::Widgets), so the
// members' order is the creation order: a parent before its children, and
// within one alignment the order in which widgets take their edge.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TForm;
class TWidget;

// What a backend attaches to a widget to mirror it.
class IWidgetPeer {
public:
    virtual ~IWidgetPeer() = default;
    // The model changed (text, caption, enabled state, lines, selection...).
    virtual void ModelChanged(TWidget& widget) = 0;
    // Repaint now, without waiting for the message loop.
    virtual void Repaint(TWidget&) {}
    // Move the input focus to the widget.
    virtual void Focus(TWidget&) {}
};

// How a widget follows its parent's size: kept where it is; along the top or
// bottom edge at full width; along the left or right edge at full height (a
// pane beside a list); or filling what the others leave. See toolkit/layout.h.
enum class TAlign { None, Top, Bottom, Left, Right, Client };

struct TBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TBounds&) const = default;
};

// The kinds of widget a backend must be able to show. A backend switches
// over them without a default, so a new kind is a compile warning there
// until it has a control, and an unknown value is refused at run time.
enum class TWidgetKind { Panel, Label, Button, CheckBox, RadioButton, Edit, ListBox, StatusBar, SheetPreview, Splitter };

// Where a widget sits in its form (designed at 96 dots per inch).
struct TPlace {
    TWidget* Parent = nullptr;  // nullptr: the form itself
    TBounds Bounds{};           // relative to the parent; an aligned widget uses only its height or width
    TAlign Align = TAlign::None;
    int TabOrder = -1;        // among the parent's children; -1: after those with one
    std::string_view Hint{};  // shown as a tooltip when not empty (Shift_JIS)
};

class TWidget {
public:
    // A widget of no form (tests of the widget alone).
    explicit TWidget(std::string name) : Name(std::move(name)) {}
    // A widget of a form, added to its widget list; throws std::logic_error
    // when place.Parent is not already a widget of that form.
    TWidget(TForm& form, std::string name, const TPlace& place);
    virtual ~TWidget() = default;
    TWidget(const TWidget&) = delete;
    TWidget& operator=(const TWidget&) = delete;

    virtual TWidgetKind Kind() const = 0;

    const std::string Name;
    TBounds Bounds;  // at 96 dots per inch, relative to the parent
    TAlign Align = TAlign::None;
    TWidget* Parent = nullptr;  // nullptr: the form
    int TabOrder = -1;
    std::string Hint;
    bool ShowHint = false;
    // The least room (96 dots per inch) in which the widget is still of
    // use; the form's minimum size is made of these (toolkit/layout.h).
    int MinWidth = 0, MinHeight = 0;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // True while the widget has the input focus.
    bool Focused() const { return focused_; }
    void SetFocus();
    // The backend reports focus changes it sees.
    void FocusChangedByUser(bool focused) { focused_ = focused; }

    IWidgetPeer* Peer = nullptr;

protected:
    void Changed();

private:
    bool enabled_ = true;
    bool focused_ = false;
};

class TPanel : public TWidget {
public:
    using TWidget::TWidget;
    TWidgetKind Kind() const override { return TWidgetKind::Panel; }
};

// A label without a designed width or height takes the size of its caption.
class TLabel : public TWidget {
public:
    using TWidget::TWidget;
    TLabel(TForm& form, std::string name, const TPlace& place, std::string_view caption);
    TWidgetKind Kind() const override { return TWidgetKind::Label; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

private:
    std::string caption_;
};

class TButton : public TWidget {
public:
    using TWidget::TWidget;
    TButton(TForm& form, std::string name, const TPlace& place, std::string_view caption,
            std::function<void()> onClick = {});
    TWidgetKind Kind() const override { return TWidgetKind::Button; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    std::function<void()> OnClick;
    // A click as the user makes it: nothing happens while disabled.
    void Click();

private:
    std::string caption_;
};

// A box with a caption that the user ticks or clears.
class TCheckBox : public TWidget {
public:
    using TWidget::TWidget;
    TCheckBox(TForm& form, std::string name, const TPlace& place, std::string_view caption,
              std::function<void()> onClick = {});
    TWidgetKind Kind() const override { return TWidgetKind::CheckBox; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    // Runs after the user changed the state (not after SetChecked).
    std::function<void()> OnClick;
    // A click as the user makes it: toggles, then OnClick; nothing while disabled.
    void Click();
    // The backend reports the state the user gave the box; then OnClick.
    void CheckedByUser(bool checked);

private:
    std::string caption_;
    bool checked_ = false;
};

// One choice of a group: choosing it clears the others of its group. A
// group is the buttons made one after the other, each naming the one before.
class TRadioButton : public TWidget {
public:
    // `previous`: the group's button made just before this one; nullptr for
    // the first of a group.
    TRadioButton(TForm& form, std::string name, const TPlace& place, std::string_view caption,
                 TRadioButton* previous, std::function<void()> onClick = {});
    TWidgetKind Kind() const override { return TWidgetKind::RadioButton; }
    const std::string& Caption() const { return caption_; }
    bool Checked() const { return checked_; }
    // Checking one clears the others of its group.
    void SetChecked(bool checked);
    bool FirstOfGroup() const { return previous_ == nullptr; }
    // Where the tab key enters the group: the chosen button, or the first
    // while none is chosen.
    bool TabStop() const;
    // Runs after the user chose this button (not after SetChecked).
    std::function<void()> OnClick;
    // A click as the user makes it: chooses the button, then OnClick;
    // nothing while disabled.
    void Click();
    // The backend reports that the user chose the button; then OnClick.
    void CheckedByUser();

private:
    std::string caption_;
    bool checked_ = false;
    TRadioButton* previous_;
    TRadioButton* next_ = nullptr;
};

class TEdit : public TWidget {
public:
    using TWidget::TWidget;
    TWidgetKind Kind() const override { return TWidgetKind::Edit; }
    const std::string& Text() const { return text_; }
    void SetText(std::string text);

private:
    std::string text_;
};

class TStatusBar : public TWidget {
public:
    using TWidget::TWidget;
    TWidgetKind Kind() const override { return TWidgetKind::StatusBar; }
    const std::string& SimpleText() const { return text_; }
    void SetSimpleText(std::string text);
    // Paints the current text at once (used inside long handlers).
    void Update();
    // Called with every text as it is set.
    std::function<void(const std::string&)> OnText;
    // A second, lasting text at the right end, beside the messages; empty:
    // the bar is one simple text.
    const std::string& SideText() const { return side_; }
    void SetSideText(std::string text);

private:
    std::string text_;
    std::string side_;
};

// A list of lines with a selection flag per line and sorting of our own.
class TListBox : public TWidget {
public:
    using TWidget::TWidget;
    TWidgetKind Kind() const override { return TWidgetKind::ListBox; }
    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& Item(int index) const { return items_.at(index); }
    const std::vector<std::string>& Items() const { return items_; }
    void SetItem(int index, std::string text);
    void Add(std::string text);
    // Every line at once, none selected (a sorted list orders them): one
    // change for the peer, where adding them one by one is one per line.
    void SetItems(std::vector<std::string> items);
    void Clear();
    bool Selected(int index) const { return selected_.at(index); }
    void SetSelected(int index, bool selected);
    // Every line's selection at once (lines beyond `selected` are not
    // selected): one change and one OnSelectionChanged.
    void SetSelection(const std::vector<bool>& selected);
    void SelectAll(bool selected);
    int SelectedCount() const;
    // After every change of the selection, by the user or by the program.
    std::function<void()> OnSelectionChanged;

    bool Sorted() const { return sorted_; }
    // Switching sorting on orders the lines at once (selection moves with
    // its line); while on, added lines take their sorted place.
    void SetSorted(bool sorted);
    // The order of a sorted list: see SortKeyLess.
    static bool SortLess(const std::string& a, const std::string& b);

    bool MultiSelect = true;
    int ItemHeight = 12;

private:
    std::vector<std::string> items_;
    std::vector<char> selected_;
    bool sorted_ = false;
};

// A bar the user drags to share the width between a pane aligned to the
// left or right edge and the widget filling the rest beside it. The bar is
// aligned to the pane's edge and declared after the pane, so that it lies
// between the two. The pane's width is its share of the room the two have
// together (kept as the window grows or shrinks), held within both
// widgets' MinWidth by the layout.
class TSplitter : public TWidget {
public:
    TSplitter(TForm& form, std::string name, const TPlace& place, TWidget& pane, TWidget& rest);
    TWidgetKind Kind() const override { return TWidgetKind::Splitter; }

    TWidget& Pane;
    TWidget& Rest;
    static constexpr double kDefaultShare = 0.5;
    double Share() const { return share_; }
    // Held to 0..1 (a number that is none gives the default); the form
    // places its widgets again.
    void SetShare(double share);
    // The user dragged the bar so that the pane would be paneWidth of the
    // room pane and rest have together (pixels); then OnMoved.
    void DraggedTo(int paneWidth, int room);
    std::function<void()> OnMoved;

private:
    TForm& form_;
    double share_ = kDefaultShare;
};

struct TOpenDialogOptions {
    bool HideReadOnly = true;
    bool PathMustExist = true;
    bool FileMustExist = true;
    bool EnableSizing = true;
    // Saving: a file that exists is replaced only when the user confirms it
    // in the dialog.
    bool OverwritePrompt = false;
    // Opening: several files may be chosen at once (Files lists them).
    bool AllowMultiSelect = false;
};

// The file dialogs' settings and result (opening and saving); a backend
// shows them.
class TOpenDialog {
public:
    std::string InitialDir;  // Shift_JIS
    std::string FileName;    // Shift_JIS: proposed, then chosen (the first, when several are)
    // Every file chosen, in the dialog's order (Shift_JIS); FileName alone
    // when one was.
    std::vector<std::string> Files;
    std::string Filter;      // "description|pattern"
    std::string DefaultExt;
    TOpenDialogOptions Options;
    // Set by the backend when the user chose a file whose name has no
    // Shift_JIS form (the dialog then reports no choice).
    bool ChosenNameNotShiftJis = false;
};

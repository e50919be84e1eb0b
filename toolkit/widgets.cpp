/*
 * Holds the state of a form's widgets and passes changes to an attached peer through
 * TWidget::Changed, which does nothing without one, so the model also works alone. Setters store
 * the new state before notifying, because the peer is handed only the widget and reads the state
 * from it. User actions come in through Click, which checks Enabled, or through CheckedByUser and
 * DraggedTo, which reuse the setters and then run the callback. The list box keeps its lines and
 * selection flags in two parallel vectors that have to change together.
 */
#include "toolkit/widgets.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "common/number_text.h"
#include "common/text_filters.h"
#include "toolkit/form.h"

TWidget::TWidget(TForm& form, std::string name, const TPlace& place)
    : Name(std::move(name)),
      Bounds(place.Bounds),
      Align(place.Align),
      Parent(place.Parent),
      TabOrder(place.TabOrder),
      Hint(place.Hint),
      ShowHint(!place.Hint.empty()) {
    // Only the TWidget part exists at this point, so Adopt must not call Kind(), which is still
    // pure virtual here.
    form.Adopt(*this);
}

TLabel::TLabel(TForm& form, std::string name, const TPlace& place, std::string_view caption)
    : TWidget(form, std::move(name), place), caption_(caption) {}

TButton::TButton(TForm& form, std::string name, const TPlace& place, std::string_view caption,
                 std::function<void()> onClick)
    : TWidget(form, std::move(name), place), OnClick(std::move(onClick)), caption_(caption) {}

TCheckBox::TCheckBox(TForm& form, std::string name, const TPlace& place, std::string_view caption,
                     std::function<void()> onClick)
    : TWidget(form, std::move(name), place), OnClick(std::move(onClick)), caption_(caption) {}

TRadioButton::TRadioButton(TForm& form, std::string name, const TPlace& place, std::string_view caption,
                           TRadioButton* previous, std::function<void()> onClick)
    : TWidget(form, std::move(name), place), OnClick(std::move(onClick)), caption_(caption), previous_(previous) {
    // Completes the two-way chain that SetChecked and TabStop walk. Two buttons naming the same
    // previous one would overwrite next_ and drop the first of them from the forward walk.
    if (previous_) previous_->next_ = this;
}

void TRadioButton::SetChecked(bool checked) {
    if (checked_ == checked) return;
    // Checked first, so that the others see it when they change.
    checked_ = checked;
    // Clears the flag directly instead of through SetChecked, and notifies only for a button that
    // really was checked.
    auto clear = [](TRadioButton* b) {
        if (!b->checked_) return;
        b->checked_ = false;
        b->Changed();
    };
    if (checked) {
        // The checked button can stand anywhere in the chain, so both directions are walked.
        // Unchecking skips this and can leave the group with no choice.
        for (TRadioButton* b = previous_; b; b = b->previous_) clear(b);
        for (TRadioButton* b = next_; b; b = b->next_) clear(b);
    }
    Changed();
}

bool TRadioButton::TabStop() const {
    if (checked_) return true;
    if (!FirstOfGroup()) return false;
    // Only the first button gets here, so the forward chain is the whole rest of the group. With
    // the third of three checked, the first and second return false and the third true.
    for (const TRadioButton* b = next_; b; b = b->next_)
        if (b->checked_) return false;
    return true;
}

void TRadioButton::Click() {
    if (Enabled()) CheckedByUser();
}

void TRadioButton::CheckedByUser() {
    SetChecked(true);
    // Runs even when the button was already checked, since only SetChecked returns early then.
    if (OnClick) OnClick();
}

void TWidget::Changed() {
    if (Peer) Peer->ModelChanged(*this);
}

void TWidget::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Changed();
}

void TWidget::SetFocus() {
    // Set before the peer is asked, so the widget counts as focused without a peer too. No other
    // widget's flag is cleared here.
    focused_ = true;
    if (Peer) Peer->Focus(*this);
}

void TLabel::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Changed();
}

void TButton::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Changed();
}

void TButton::Click() {
    if (Enabled() && OnClick) OnClick();
}

void TCheckBox::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Changed();
}

void TCheckBox::SetChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    Changed();
}

void TCheckBox::Click() {
    if (Enabled()) CheckedByUser(!checked_);
}

void TCheckBox::CheckedByUser(bool checked) {
    SetChecked(checked);
    if (OnClick) OnClick();
}

void TEdit::SetText(std::string text) {
    text_ = std::move(text);
    Changed();
}

void TStatusBar::SetSimpleText(std::string text) {
    text_ = std::move(text);
    if (OnText) OnText(text_);
    Changed();
}

void TStatusBar::SetSideText(std::string text) {
    side_ = std::move(text);
    Changed();
}

void TStatusBar::Update() {
    if (Peer) Peer->Repaint(*this);
}

bool TListBox::SortLess(const std::string& a, const std::string& b) { return ListOrderLess(a, b); }

void TListBox::SetItem(int index, std::string text) {
    items_.at(index) = std::move(text);
    Changed();
}

void TListBox::Add(std::string text) {
    size_t at = items_.size();
    if (sorted_) {
        // Needs the lines to be in SortLess order already; a line equal to existing ones goes
        // after them, so equal lines keep the order in which they were added.
        at = static_cast<size_t>(std::upper_bound(items_.begin(), items_.end(), text, SortLess) - items_.begin());
    }
    items_.insert(items_.begin() + static_cast<long>(at), std::move(text));
    // The flag goes in at the same index, or every later line would take over its neighbour's
    // selection.
    selected_.insert(selected_.begin() + static_cast<long>(at), 0);
    Changed();
}

void TListBox::SetItems(std::vector<std::string> items) {
    if (sorted_) std::stable_sort(items.begin(), items.end(), SortLess);
    items_ = std::move(items);
    selected_.assign(items_.size(), 0);
    Changed();
}

void TListBox::Clear() {
    items_.clear();
    selected_.clear();
    Changed();
}

void TListBox::SetSelected(int index, bool selected) {
    // at() throws std::out_of_range for a bad index, a negative one included, before anything is
    // changed or reported.
    selected_.at(index) = selected ? 1 : 0;
    Changed();
    if (OnSelectionChanged) OnSelectionChanged();
}

void TListBox::SetSelection(const std::vector<bool>& selected) {
    for (size_t i = 0; i < selected_.size(); ++i) selected_[i] = i < selected.size() && selected[i] ? 1 : 0;
    Changed();
    if (OnSelectionChanged) OnSelectionChanged();
}

void TListBox::SelectAll(bool selected) {
    std::fill(selected_.begin(), selected_.end(), selected ? 1 : 0);
    Changed();
    if (OnSelectionChanged) OnSelectionChanged();
}

int TListBox::SelectedCount() const { return static_cast<int>(std::count(selected_.begin(), selected_.end(), 1)); }

void TListBox::SetSorted(bool sorted) {
    sorted_ = sorted;
    if (!sorted) return;
    // Sorts indices rather than lines so that one order can be applied to both vectors. If the
    // second of two lines sorts first, order is {1, 0} and flags {1, 0} become {0, 1}.
    std::vector<size_t> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return SortLess(items_[x], items_[y]); });
    std::vector<std::string> items;
    std::vector<char> selected;
    for (const size_t i : order) {
        items.push_back(std::move(items_[i]));
        selected.push_back(selected_[i]);
    }
    items_ = std::move(items);
    selected_ = std::move(selected);
    Changed();
}

TSplitter::TSplitter(TForm& form, std::string name, const TPlace& place, TWidget& pane, TWidget& rest)
    : TWidget(form, std::move(name), place), Pane(pane), Rest(rest), form_(form) {}

void TSplitter::SetShare(double share) {
    // std::clamp would let a NaN through, so that is tested first; infinities give the default as
    // well, while 1.2 becomes 1.
    share_ = std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : kDefaultShare;
    Changed();
    form_.Realign();
}

void TSplitter::DraggedTo(int paneWidth, int room) {
    // Avoids dividing by zero when there is no room to share; otherwise 300 of 1200 pixels gives a
    // share of 0.25.
    if (room <= 0) return;
    SetShare(static_cast<double>(paneWidth) / room);
    if (OnMoved) OnMoved();
}

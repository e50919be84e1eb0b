/*
 * Keeps the form's state in the model and passes each change on to the peer; with no peer
 * attached, requests such as Close do nothing.
 */
#include "toolkit/form.h"

#include <algorithm>
#include <stdexcept>

void TForm::Adopt(TWidget& widget) {
    // A widget without a parent always passes.
    if (widget.Parent && std::find(widgets_.begin(), widgets_.end(), widget.Parent) == widgets_.end())
        throw std::logic_error("widget " + widget.Name + " is declared before its parent " + widget.Parent->Name);
    widgets_.push_back(&widget);
}

void TForm::SetBounds(const TBounds& bounds) {
    bounds_ = bounds;
    if (Peer) Peer->BoundsChanged(*this);
}

void TForm::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    if (Peer) Peer->CaptionChanged(*this);
}

void TForm::Realign() {
    if (Peer) Peer->Realign(*this);
}

void TForm::Close() {
    if (Peer) Peer->RequestClose(*this);
}

TBusy::TBusy(TForm& form) : form_(form) {
    // Two nested TBusy count 0, 1, 2, 1, 0; the peer hears only the first and last step.
    if (form_.busy_++ == 0 && form_.Peer) form_.Peer->BusyChanged(form_);
}

TBusy::~TBusy() {
    if (--form_.busy_ == 0 && form_.Peer) form_.Peer->BusyChanged(form_);
}

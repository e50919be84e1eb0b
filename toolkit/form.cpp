#include "toolkit/form.h"

void TForm::SetBounds(const TBounds& bounds) {
    bounds_ = bounds;
    if (Peer) Peer->BoundsChanged(*this);
}

void TForm::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    if (Peer) Peer->CaptionChanged(*this);
}

void TForm::Close() {
    if (Peer) Peer->RequestClose(*this);
}

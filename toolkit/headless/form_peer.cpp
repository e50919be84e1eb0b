/*
 * Closes a form on request and copies status texts to a list and a stream.
 */
#include "toolkit/headless/form_peer.h"

#include <ostream>

#include "common/sjis.h"

void HeadlessFormPeer::RequestClose(TForm& form) {
    ++CloseRequests;
    // A refusal leaves Closed false, so the next request asks again.
    if (Closed || !form.CloseQuery()) return;
    form.ShutDown();
    Closed = true;
}

HeadlessStatusEcho::HeadlessStatusEcho(std::ostream* out) : out_(out) {}

void HeadlessStatusEcho::Attach(TStatusBar& statusBar) {
    // The earlier hook is wrapped, so attaching twice records each text twice.
    statusBar.OnText = [this, previous = std::move(statusBar.OnText)](const std::string& text) {
        if (previous) previous(text);
        Texts.push_back(text);
        if (out_) *out_ << SjisToUtf8Lossy(text) << '\n' << std::flush;
    };
}

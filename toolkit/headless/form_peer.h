// The form's side of the headless backend: closing as the close box does,
// the drop registration, and the status texts echoed to a stream.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "toolkit/form.h"

class HeadlessFormPeer : public IFormPeer {
public:
    void AcceptDroppedFiles(TForm&) override { AcceptsDroppedFiles = true; }
    // Asks form.CloseQuery(); when it agrees, runs form.ShutDown() and marks
    // the window closed. A closed window does not close again.
    void RequestClose(TForm& form) override;
    // There is no message loop: the interval is kept, and a test calls
    // TForm::Timer itself.
    void SetTimer(TForm&, int milliseconds) override { TimerMs = milliseconds; }

    bool Closed = false;
    bool AcceptsDroppedFiles = false;
    int CloseRequests = 0;
    int TimerMs = 0;
};

// Every text of a status bar, as it is set: kept (Shift_JIS) and written to
// the stream in UTF-8, one line each.
class HeadlessStatusEcho {
public:
    // out nullptr: texts are only kept.
    explicit HeadlessStatusEcho(std::ostream* out);

    // Hooks the status bar's OnText (a hook already there still runs first).
    // The echo must outlive the status bar's use.
    void Attach(TStatusBar& statusBar);

    std::vector<std::string> Texts;

private:
    std::ostream* out_;
};

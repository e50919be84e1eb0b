// The form: a top-level window with bounds, a caption and owned widgets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/services.h"
#include "toolkit/widgets.h"

// What a backend attaches to a form.
class IFormPeer {
public:
    virtual ~IFormPeer() = default;
    virtual void BoundsChanged(TForm&) {}
    virtual void CaptionChanged(TForm&) {}
    // Register the window as a target for files dropped from the shell.
    virtual void AcceptDroppedFiles(TForm&) {}
    // Close the window: the backend asks CloseQuery, then runs ShutDown.
    virtual void RequestClose(TForm&) = 0;
    // Calls TForm::Timer every so many milliseconds from the message loop;
    // 0 stops it. A backend without a message loop never calls it.
    virtual void SetTimer(TForm&, int /*milliseconds*/) {}
    // A widget's size changed in the model (a splitter moved): place the
    // widgets again.
    virtual void Realign(TForm&) {}
    // The form became busy (TForm::Busy) or no longer is.
    virtual void BusyChanged(TForm&) {}
};

// Files dropped on the form: the drop's handle.
struct TDropFilesMessage {
    IDroppedFiles& Drop;
};

class TForm {
public:
    explicit TForm(TServices services) : Services(services) {}
    virtual ~TForm() = default;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    TServices Services;
    IFormPeer* Peer = nullptr;

    const TBounds& Bounds() const { return bounds_; }
    void SetBounds(const TBounds& bounds);
    // The backend reports moves and resizes by the user.
    void BoundsChangedByUser(const TBounds& bounds) { bounds_ = bounds; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

    // Every widget of the form in the order the members were constructed:
    // parents before their children (backends create their controls in
    // this order).
    const std::vector<TWidget*>& Widgets() const { return widgets_; }

    // The window is shown for the first time.
    virtual void StartUp() {}
    // May the window close now?
    virtual bool CloseQuery() { return true; }
    // The window closes.
    virtual void ShutDown() {}
    virtual void WMDropFiles(TDropFilesMessage&) {}
    // The timer set through the peer is due.
    virtual void Timer() {}

    // Asks to close the window (as the close box does).
    void Close();
    // Places the widgets again (after a change of their sizes).
    void Realign();

    // True while a long step runs inside a handler, where the window handles
    // no messages: the backend shows the wait cursor over it. See TBusy.
    bool Busy() const { return busy_ > 0; }

    // Font of the window.
    std::string FontName;
    int FontHeight = 12;

private:
    friend class TWidget;
    friend class TBusy;
    // Adds a widget being constructed; its parent must be here already.
    void Adopt(TWidget& widget);

    std::vector<TWidget*> widgets_;
    TBounds bounds_;
    std::string caption_;
    int busy_ = 0;
};

// Makes the form busy while it lives; they nest.
class TBusy {
public:
    explicit TBusy(TForm& form);
    ~TBusy();
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

private:
    TForm& form_;
};

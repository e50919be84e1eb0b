// The operating-system services the program uses, as interfaces that each
// backend implements: application, printer, page printer, registry, shell,
// keyboard, dialogs, dropped files and file locks. Texts are Shift_JIS bytes
// unless noted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/page_sink.h"
#include "sheets/sheet_frame.h"

class TForm;
class TOpenDialog;

class IApplication {
public:
    virtual ~IApplication() = default;
    virtual void SetTitle(const std::string& title) = 0;
    virtual std::string Title() const = 0;
    // The running program's file.
    virtual std::filesystem::path ExeName() const = 0;
    // Command-line arguments after the program name, Shift_JIS. An argument
    // without a Shift_JIS form is nullopt, so the first stays the first.
    virtual std::vector<std::optional<std::string>> Arguments() const = 0;
    // Handles the window messages waiting now, then returns.
    virtual void ProcessMessages() = 0;
};

// What the printer query asks of a printer, in its dots: the printable size,
// the resolution, the physical paper and the paper's edge to the printable
// area. Each backend answers in its own terms (Windows: GetDeviceCaps).
enum TDeviceCap : int {
    CapHorzRes,
    CapVertRes,
    CapLogPixelsX,
    CapLogPixelsY,
    CapPhysicalWidth,
    CapPhysicalHeight,
    CapPhysicalOffsetX,
    CapPhysicalOffsetY,
};

class IPrinter {
public:
    virtual ~IPrinter() = default;
    // False when no printer can be determined.
    virtual bool HasPrinter() = 0;
    virtual std::string PrinterName() = 0;
    // The current printer's device capability; 0 without a printer.
    virtual int DeviceCaps(TDeviceCap cap) = 0;
};

// One print job of pages the program draws itself: each page begun on the
// job is a page of the printout. Nothing reaches paper before Finish.
class IPageJob : public render::PageSink {
public:
    // Sends the job to the printer; false with the reason (Shift_JIS) when
    // the printer or its spooler refused it. Called once, after the last page.
    virtual bool Finish(std::string& error) = 0;
    // Drops the job before the next page: nothing of it is printed.
    virtual void Abort() = 0;
};

struct TPageJobSettings {
    std::string Title;  // the job's name in the printer's queue: the drawing's file name
    int Copies = 1;
    // A file the printer writes instead of paper (a PDF printer); empty for paper.
    std::filesystem::path OutputFile{};
    // The file of a picture the drawing names (Shift_JIS); empty when it has none.
    std::function<std::filesystem::path(std::string_view)> Images{};
};

// How choosing the printer ended.
enum class TPrinterChoice {
    Chosen,        // a printer and copies are chosen
    Cancelled,     // the user closed the print dialog
    NoPrinter,     // no printer is installed or the named one is unknown
    NotAvailable,  // this build cannot print pages itself
};

// The printer for pages the program draws itself (the direct way of printing).
class IPagePrinter {
public:
    virtual ~IPagePrinter() = default;
    // Chooses or confirms the printer and the number of copies: Windows shows
    // its print dialog starting from `copies`; headless takes the printer and
    // copies it was given. `copies` holds the copies chosen.
    virtual TPrinterChoice Choose(const TForm* owner, int& copies) = 0;
    // Chooses the printer and its paper without printing (Windows: its print
    // setup dialog, starting from the printer chosen last); the next Choose
    // starts from that choice. Headless: takes its destination, as Choose.
    virtual TPrinterChoice ChooseSettings(const TForm* owner) = 0;
    // Chooses the named printer (Shift_JIS) without asking, for one copy:
    // a printer that writes files, such as a PDF printer. Sheets are then
    // framed on the paper the window frames them on: that of the printer
    // chosen last by Choose or ChooseSettings when `chosenPaper`, else the
    // default printer's. NoPrinter when no printer has that name.
    virtual TPrinterChoice ChooseNamed(const std::string& sjisName, bool chosenPaper) = 0;
    // The chosen printer's name.
    virtual std::string PrinterName() = 0;
    // The chosen printer's paper and unprintable margins: each sheet is
    // framed on the paper of the printer that prints it.
    virtual sheets::PaperFacts Paper() = 0;
    // Starts one job on the chosen printer; nullptr with the reason
    // (Shift_JIS) when it cannot be started.
    virtual std::unique_ptr<IPageJob> StartJob(const TPageJobSettings& settings, std::string& error) = 0;
};

// A registry value in the registry's own form, carried through unchanged.
struct TRegistryValue {
    enum : uint32_t { TypeString = 1, TypeExpandString = 2 };
    uint32_t Type = TypeString;
    // The raw data as the registry holds it (UTF-16LE with its terminating
    // zero for a text value).
    std::string Data;
    bool operator==(const TRegistryValue&) const = default;

    // A text value; nullopt when the value is no text or has no Shift_JIS form.
    std::optional<std::string> AsSjis() const;
    // The same for a text that names environment variables as %NAME% and is
    // to be used with them expanded (an expandable text of the registry).
    std::optional<std::string> AsExpandableSjis() const;
    static TRegistryValue FromSjis(const std::string& text);
};

enum class TRegistryRoot { ClassesRoot, CurrentUser };

class IRegistryKey {
public:
    virtual ~IRegistryKey() = default;
    // A value of the key (subKey empty) or of one of its subkeys; name empty
    // for the default value. nullopt when the subkey or value is missing.
    virtual std::optional<TRegistryValue> Read(const std::string& subKey, const std::string& name) = 0;
    // Writes a value, creating the subkey when missing; false on failure.
    virtual bool Write(const std::string& subKey, const std::string& name, const TRegistryValue& value) = 0;
};

class IRegistry {
public:
    virtual ~IRegistry() = default;
    // Opens a key, creating it when asked; nullptr when that fails.
    virtual std::unique_ptr<IRegistryKey> OpenKey(TRegistryRoot root, const std::string& path, bool create) = 0;
};

// A program started through the shell, held until it ends.
class IStartedProgram {
public:
    virtual ~IStartedProgram() = default;
    // Waits at most this long for the program to end, returning early when
    // window messages arrive; true once it has ended. A program whose
    // process cannot be followed (the file went to one already running)
    // counts as ended.
    virtual bool WaitForEnd(int milliseconds) = 0;
};

// How a started program shows its window.
enum class TShowWindow {
    Shown,  // shown and activated, at its own size and place
};

class IShell {
public:
    virtual ~IShell() = default;
    // Starts a program as Execute does and keeps hold of it; nullptr when it
    // was not started. Releasing the object leaves the program running.
    virtual std::unique_ptr<IStartedProgram> Start(const TForm* owner, const std::string& verb, const std::string& file,
                                                   const std::string& parameters, const std::string& folder,
                                                   TShowWindow show) = 0;
    // Starts a program (file may be quoted); true when it was started.
    virtual bool Execute(const TForm* owner, const std::string& verb, const std::string& file,
                         const std::string& parameters, const std::string& folder, TShowWindow show) = 0;
    // The text with every %NAME% of a set environment variable replaced by
    // its value; others stay as they are.
    virtual std::string ExpandEnvironment(const std::string& text) = 0;
};

class IKeyboard {
public:
    virtual ~IKeyboard() = default;
    // True while the ESC key is held down at this moment.
    virtual bool EscapeHeld() = 0;
};

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // A question with Yes and No; true for Yes.
    virtual bool ConfirmYesNo(const TForm* owner, const std::string& text) = 0;
    // A note the user must read before going on, with an OK button: what a
    // status bar cannot hold, or a window that is closing cannot show.
    virtual void Inform(const TForm* owner, const std::string& text) = 0;
    // Shows the open dialog; true with dialog.FileName set when a file was
    // chosen. False when cancelled, or when the chosen name has no Shift_JIS
    // form (dialog.ChosenNameNotShiftJis is then set).
    virtual bool ExecuteOpenDialog(const TForm* owner, TOpenDialog& dialog) = 0;
    // The same with the save dialog: the name of a file to write.
    virtual bool ExecuteSaveDialog(const TForm* owner, TOpenDialog& dialog) = 0;
    // Shows a dialog that chooses a folder, titled `title`, starting at
    // `folder` (Shift_JIS); true with `folder` the one chosen. False when
    // cancelled, or when the folder chosen has no Shift_JIS form
    // (`notShiftJis` is then set).
    virtual bool ExecuteFolderDialog(const TForm* owner, const std::string& title, std::string& folder,
                                     bool& notShiftJis) = 0;
};

// The files of one drop, behind the drop message's handle.
class IDroppedFiles {
public:
    virtual ~IDroppedFiles() = default;
    virtual int Count() = 0;
    // The name of file index (at most maxBytes bytes, Shift_JIS); nullopt
    // when it has no Shift_JIS form.
    virtual std::optional<std::string> Name(int index, size_t maxBytes) = 0;
    // Releases the handle.
    virtual void Finish() = 0;
};

// A lock on a file, held until the object is released. The operating system
// lets go of it when the process ends, so a crash cannot leave it behind.
class IHeldLock {
public:
    virtual ~IHeldLock() = default;
};

class IFileLocks {
public:
    virtual ~IFileLocks() = default;
    // Takes the lock of this file (made when missing) without waiting;
    // nullptr when another holder has it (heldElsewhere is then set) or the
    // file cannot be opened.
    virtual std::unique_ptr<IHeldLock> TryLock(const std::filesystem::path& file, bool& heldElsewhere) = 0;
};

struct TServices {
    IApplication& Application;
    IPrinter& Printer;
    IRegistry& Registry;
    IShell& Shell;
    IKeyboard& Keyboard;
    IDialogs& Dialogs;
    IFileLocks& Locks;
    IPagePrinter& PagePrinter;
};

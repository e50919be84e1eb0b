// How the sheets reach paper, as a value that owns its options and where its
// pages go. Each way says its texts, what it asks before a run and which
// sheet printer does its work; the run and the window ask the way and never
// switch on it. A way is chosen in one place: the window's buttons (or the
// command line) make the value.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "toolkit/services.h"

class ISheetPrinter;
class TPrintCopies;

// What the ways' sheet printers work with; all of it outlives a run.
struct TPrintingServices {
    IPagePrinter& PagePrinter;
    IShell& Shell;
    IPrinter& Printer;
    // The copies written and the Jw_cads started on them, also past the run.
    TPrintCopies& Copies;
    const TForm* Owner;  // the window dialogs and Jw_cad are started from
    // Where the copies go (Shift_JIS, with its trailing separator); empty
    // when the program's folder has no Shift_JIS name.
    std::string Folder;
    // Jw_cad's registered open command; empty when there is none.
    std::function<std::string()> OpenCommand;
};

// The texts that depend on the way of printing.
struct TWayTexts {
    std::string_view Question;      // the last line of the question before a run
    std::string_view Done;          // every sheet went out
    std::string_view Stopped;       // the run was stopped before a sheet
    std::string_view ProgramTried;  // nothing printed: before the program that could not be started
};

// Per sheet a copy of the drawing carrying the sheet's print settings, and
// Jw_cad started on it with "/p".
struct TJwCadWay {
    static constexpr int kDefaultWaitLimitSeconds = 120;
    std::string Prefix, Suffix;                       // around the key in the name of a sheet's copy (Shift_JIS)
    bool InOrder = false;                             // each sheet ends before the next starts
    int WaitLimitSeconds = kDefaultWaitLimitSeconds;  // in order: how long to wait for one sheet to end
};

// The sheets drawn by the program as pages of one job, straight to the
// printer and paper the print dialog chooses, without Jw_cad.
struct TPrinterJobWay {
    int Copies = 1;  // asked for; the print dialog may change them
};

// As a printer job, into one PDF file through a printer that writes files.
struct TPdfFileWay {
    std::string Printer;     // the printer that writes it (Shift_JIS)
    std::string OutputFile;  // its path (Shift_JIS)
    // The sheets on the paper chosen last for the direct way (the window
    // frames them on it), not the default printer's.
    bool OnChosenPaper = false;
};

// As a printer job per sheet, each into a PDF file of its own in one folder,
// named by a pattern, through the printer that writes files.
struct TPdfPerSheetWay {
    std::string Printer;  // the printer that writes them (Shift_JIS)
    std::string Folder;   // where they go (Shift_JIS)
    std::string Pattern;  // how each is named (see SheetPdfNames)
    bool OnChosenPaper = false;
};

// The kinds of way, in the order of TPrintWay's alternatives.
enum class TWayKind { JwCad, PrinterJob, PdfFile, PdfPerSheet };

// An option of a way that the window must have the user mend.
enum class TWayOption { Prefix, Suffix };
struct TWayFault {
    std::string_view Status;
    TWayOption Option;
};

class TPrintWay {
public:
    TPrintWay() = default;
    TPrintWay(TJwCadWay way) : options_(std::move(way)) {}
    TPrintWay(TPrinterJobWay way) : options_(way) {}
    TPrintWay(TPdfFileWay way) : options_(std::move(way)) {}
    TPrintWay(TPdfPerSheetWay way) : options_(std::move(way)) {}

    TWayKind Kind() const { return static_cast<TWayKind>(options_.index()); }
    // The options of one kind; null when the way is of another.
    template <typename TWay>
    const TWay* As() const {
        return std::get_if<TWay>(&options_);
    }
    template <typename TWay>
    TWay* As() {
        return std::get_if<TWay>(&options_);
    }

    TWayTexts Texts() const;
    // An option that cannot be used as it is, checked before anything else.
    std::optional<TWayFault> Fault() const;
    // The print dialog chooses this way's printer and paper (the window
    // then frames on them).
    bool ChoosesPrinter() const;
    // Written into a file whose name the save dialog asks: that dialog is
    // the question before the run, unless more must be said.
    bool WritesFile() const;
    // The sheet printer that does the way's work.
    std::unique_ptr<ISheetPrinter> MakePrinter(const TPrintingServices& services) const;

private:
    std::variant<TJwCadWay, TPrinterJobWay, TPdfFileWay, TPdfPerSheetWay> options_;
};

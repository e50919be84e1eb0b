// Printing through Jw_cad: for each sheet a copy of the drawing whose header
// carries the sheet's print origin, scale and rotation, written beside the
// program, and Jw_cad started on it with "/p". Printing in order, the next
// sheet waits until that Jw_cad has ended (or the wait limit has passed).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/print_copies.h"
#include "app/print_way.h"
#include "app/sheet_printer.h"
#include "sheets/sheet_frame.h"
#include "toolkit/services.h"

// The copy a sheet is printed from.
struct TPrintCopy {
    std::optional<std::string> Name;  // full path (Shift_JIS); nullopt: the key names no file
    bool Renamed = false;             // "_2", "_3", ... put after the key: another line has its name
};

// The copy of every sheet of the list by its key, in list order: folder +
// prefix + key + suffix + ".JWW". No two sheets get the same name, also where
// names differ only in letter case (the file system may not tell them
// apart): a later sheet gets "_2", "_3", ... after its key.
std::vector<TPrintCopy> PrintCopyNames(const std::vector<std::string>& keys, const std::string& folder,
                                       const std::string& prefix, const std::string& suffix);

class TJwCadSheetPrinter : public ISheetPrinter {
public:
    // What it works with; all of it outlives the printer.
    struct TContext {
        IShell& Shell;
        IPrinter& Printer;
        // The copies and the Jw_cads started on them, also past the run.
        TPrintCopies& Copies;
        const TForm* Owner;  // the window Jw_cad is started from
        // Where the copies go (Shift_JIS, with its trailing separator); empty
        // when the program's folder has no Shift_JIS name.
        std::string Folder;
        // Jw_cad's registered open command; empty when there is none.
        std::function<std::string()> OpenCommand;
        TJwCadWay Way;  // the copies' names, the order and its wait limit
    };
    explicit TJwCadSheetPrinter(TContext context);
    ~TJwCadSheetPrinter() override;

    std::optional<std::string> Prepare() override;
    void Abandon() override;
    void Begin(const TPrintRequest& request) override;
    std::optional<TSheetPrinted> PrintSheet(const TRunSheet& sheet, IRunObserver& observer) override;
    TRunEnded End(bool stopped) override;

private:
    class TCopyTexts;
    std::optional<TSheetPrinted> Print(const TRunSheet& sheet, IRunObserver& observer);
    TSheetPrinted WaitForEnd(const TRunSheet& sheet, const std::string& copy, std::unique_ptr<IStartedProgram> program,
                             IRunObserver& observer);

    TContext context_;
    sheets::PaperFacts paper_;
    std::string program_;             // Jw_cad's path as started
    std::string exe_;                 // quoted program path
    std::string folder_;              // Jw_cad's folder
    std::vector<TPrintCopy> copies_;  // one per sheet of the request
    std::vector<std::unique_ptr<TCopyTexts>> texts_;  // one per drawing of the request
};

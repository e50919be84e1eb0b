// Printing without Jw_cad: the chosen sheets drawn by the program, each as
// one page of a single job on the printer the page printer chose, framed on
// that printer's paper through the same page pipeline as the export.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/sheet_printer.h"
#include "render/display_list.h"
#include "render/item_index.h"
#include "sheets/sheet_frame.h"
#include "toolkit/services.h"

class TDirectSheetPrinter : public ISheetPrinter {
public:
    struct TContext {
        IPagePrinter& Printer;
        const TForm* Owner;  // the window the print dialog belongs to
        int Copies = 1;      // asked for; the printer's choice may change it
        // Into a file: the printer that writes it, named rather than asked
        // for, and the file (both Shift_JIS); empty for paper.
        std::string FilePrinter{};
        std::string OutputFile{};
        // A file's sheets on the paper chosen last for the direct way (the
        // window frames them on it), not the default printer's.
        bool FileOnChosenPaper = false;
        // A file per sheet instead: the folder they go into and the pattern
        // that names them (Shift_JIS); each sheet is a job of its own.
        std::string OutputFolder{};
        std::string NamePattern{};
    };
    explicit TDirectSheetPrinter(TContext context);
    ~TDirectSheetPrinter() override;

    std::optional<std::string> Prepare() override;
    void Abandon() override {}
    void Begin(const TPrintRequest& request) override;
    std::optional<TSheetPrinted> PrintSheet(const TRunSheet& sheet, IRunObserver& observer) override;
    TRunEnded End(bool stopped) override;

private:
    // A drawing drawn for the job, once for all of its pages.
    struct TDrawn {
        render::DisplayList list;
        std::optional<render::ItemIndex> index;  // of list
    };
    TDrawn& Drawn(const TDocument& drawing);
    bool PerSheet() const { return !context_.OutputFolder.empty(); }
    // The settings of a job: its title, copies, file and pictures.
    TPageJobSettings JobSettings(const std::string& title, const std::string& file);

    TContext context_;
    int copies_ = 1;
    bool running_ = false;
    sheets::PaperFacts paper_;
    std::map<const TDocument*, std::unique_ptr<TDrawn>> drawn_;
    const TDocument* pageDrawing_ = nullptr;  // the drawing of the page being drawn: its images
    std::unique_ptr<IPageJob> job_;
    // Per sheet: each sheet's file (by its place in the request).
    std::map<int, std::string> sheetFiles_;
    std::string jobError_;  // why the job could not be started
    bool stopAsked_ = false;
};

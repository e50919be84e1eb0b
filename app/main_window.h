// The main window: its components, start-up and close, opening drawings,
// the sheet list and the print run.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "drawing/jwwunit.h"
#include "toolkit/form.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"

// The copy a line of the sheet list is printed from.
struct TPrintCopy {
    std::optional<std::string> Name;  // full path (Shift_JIS); nullopt: the key names no file
    bool Renamed = false;             // "_2", "_3", ... put after the key: another line has its name
};

class MainWindow : public TForm {
public:
    explicit MainWindow(TServices services);
    ~MainWindow() override;

    // Components
    TStatusBar StatusBar{"StatusBar"};
    TPanel DrawingPanel{"DrawingPanel"};
    TButton OpenButton{"OpenButton"};
    TLabel DrawingNameLabel{"DrawingNameLabel"};
    TListBox SheetList{"SheetList"};
    TPanel ControlPanel{"ControlPanel"};
    TLabel PrefixLabel{"PrefixLabel"};
    TEdit PrefixEdit{"PrefixEdit"};
    TLabel SuffixLabel{"SuffixLabel"};
    TEdit SuffixEdit{"SuffixEdit"};
    TButton SelectAllButton{"SelectAllButton"};
    TButton SelectNoneButton{"SelectNoneButton"};
    TButton PrintButton{"PrintButton"};
    TButton CloseButton{"CloseButton"};
    TLabel PrinterLabel{"PrinterLabel"};
    TLabel PaperLabel{"PaperLabel"};
    TOpenDialog OpenDialog;

    // State (texts are Shift_JIS)
    std::string ProgramFolder;
    std::string SettingsFileName;
    std::string DrawingFolder;
    double PaperWidth = 0.0;
    double PaperHeight = 0.0;
    // Jw_cad's recent-file entries 1..10 in the registry's own form; element
    // n - 1 holds entry n, nullopt when it was missing.
    std::array<std::optional<TRegistryValue>, 10> RecentFiles;
    std::unique_ptr<TJwwData> Drawing;

    std::vector<TWidget*> Widgets() override;

    // Events
    void StartUp() override;
    bool CloseQuery() override;
    void ShutDown() override;
    void WMDropFiles(TDropFilesMessage& Message) override;
    void OpenChosenDrawing();
    void PrintSelectedSheets();
    void CloseWindow();
    void SelectAllSheets();
    void SelectNoSheets();

    // Steps
    void OpenDrawing(const std::string& FileName);
    void DeletePrintCopies();
    bool ReadExchangeFile(std::string& FileName);
    void LoadSettings(const std::string& FileName);
    void SaveSettings(const std::string& FileName);
    void GetJwCadOpenCommand(std::string& Command);
    void ReadRecentFiles();
    void WriteRecentFiles();
    void BuildSheetList();

    // True while a print run is going on.
    bool Printing() const { return printing_; }
    // Sheets of the last print run that could not be written or started.
    int LastRunFailures() const { return lastRunFailures_; }
    // How the last click of the print button ended.
    enum class TPrintOutcome { NotRun, Refused, Cancelled, Stopped, Finished };
    TPrintOutcome LastRunOutcome() const { return lastRunOutcome_; }

    // The copy of every line of the list, in list order: program folder +
    // prefix + key + suffix + ".JWW". No two lines get the same name, also
    // where names differ only in letter case (the file system may not tell
    // them apart): a later line gets "_2", "_3", ... after its key.
    std::vector<TPrintCopy> PrintCopies(const std::string& prefix, const std::string& suffix) const;
    // The copies written so far stay when the program closes.
    void KeepPrintCopies() { writtenCopies_.clear(); }

private:
    void OpenStartupDrawing();
    bool IsLoadedDrawing(const std::string& fileName) const;
    void SetStatus(std::string_view text);
    void SetPrintControls(bool enabled);
    // One sheet of the print run; false when it could not be printed.
    bool PrintSheet(int index, const struct TPrintRun& run);

    bool printing_ = false;
    // Copies this run of the program wrote and has not deleted yet: the only
    // files DeletePrintCopies removes.
    std::set<std::string> writtenCopies_;
    int lastRunFailures_ = 0;
    TPrintOutcome lastRunOutcome_ = TPrintOutcome::NotRun;
};

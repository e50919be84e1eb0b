// The main window: its components, start-up and close, opening drawings,
// the sheet list and the print run.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "drawing/jwwunit.h"
#include "toolkit/form.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"

class TForm1 : public TForm {
public:
    explicit TForm1(TServices services);
    ~TForm1() override;

    // Components
    TStatusBar StatusBar1{"StatusBar1"};
    TPanel Panel1{"Panel1"};
    TButton Button1{"Button1"};
    TLabel Label1{"Label1"};
    TListBox ListBox1{"ListBox1"};
    TPanel Panel2{"Panel2"};
    TLabel Label4{"Label4"};
    TEdit Edit1{"Edit1"};
    TLabel Label5{"Label5"};
    TEdit Edit2{"Edit2"};
    TButton Button4{"Button4"};
    TButton Button5{"Button5"};
    TButton Button2{"Button2"};
    TButton Button3{"Button3"};
    TLabel Label2{"Label2"};
    TLabel Label3{"Label3"};
    TOpenDialog OpenDialog1;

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
    void FormShow() override;
    bool CloseQuery() override;
    void FormClose() override;
    void WMDropFiles(TDropFilesMessage& Message) override;
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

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

    // Names every selected sheet's copy would get (prefix + key + suffix).
    std::string PrintCopyName(const std::string& key) const;

private:
    void OpenStartupDrawing();
    bool IsLoadedDrawing(const std::string& fileName) const;
    void SetStatus(std::string_view text);
    void SetPrintControls(bool enabled);
    // One sheet of the print run; false when it could not be printed.
    bool PrintSheet(int index, const struct TPrintRun& run);

    bool printing_ = false;
    int lastRunFailures_ = 0;
    TPrintOutcome lastRunOutcome_ = TPrintOutcome::NotRun;
};

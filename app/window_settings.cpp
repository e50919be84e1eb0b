// The window's settings and Jw_cad's registry entries: the settings file
// read into the controls and written from them, Jw_cad's open command and
// its list of recent files.
#include "app/file_names.h"
#include "app/jwcad_registry.h"
#include "app/main_window.h"

TSettings MainWindow::CurrentSettings() const {
    TSettings settings;
    settings.Bounds = Bounds();
    settings.DrawingFolder = DrawingFolder;
    settings.JwCad = {PrefixEdit.Text(), SuffixEdit.Text(), InOrderCheck.Checked(), WaitLimitSeconds};
    settings.PreviewShare = PreviewSplitter.Share();
    settings.DirectWay = DirectWayButton.Checked();
    settings.PdfPrinter = PdfPrinterName;
    settings.LastPrintSet = LastPrintSetName;
    return settings;
}

void MainWindow::ApplySettings(const TSettings& settings) {
    if (!(settings.Bounds == Bounds())) SetBounds(settings.Bounds);
    DrawingFolder = settings.DrawingFolder;
    PrefixEdit.SetText(settings.JwCad.Prefix);
    SuffixEdit.SetText(settings.JwCad.Suffix);
    InOrderCheck.SetChecked(settings.JwCad.InOrder);
    WaitLimitSeconds = settings.JwCad.WaitLimitSeconds;
    PreviewSplitter.SetShare(settings.PreviewShare);
    JwCadWayButton.SetChecked(true);
    if (settings.DirectWay) DirectWayButton.SetChecked(true);
    PdfPrinterName = settings.PdfPrinter;
    LastPrintSetName = settings.LastPrintSet;
}

void MainWindow::LoadSettings(const std::string& fileName) {
    // Where the file says nothing, the defaults, in the window's place now.
    TSettings settings = DefaultSettings();
    settings.Bounds = Bounds();
    if (const auto path = ToPath(fileName)) settings = ReadSettings(*path, settings, kDesignedBounds);
    ApplySettings(settings);
}

void MainWindow::SaveSettings(const std::string& fileName) {
    if (const auto path = ToPath(fileName)) WriteSettings(*path, CurrentSettings());
}

void MainWindow::GetJwCadOpenCommand(std::string& command) {
    command = JwCadOpenCommand(Services.Registry, Services.Shell);
}

void MainWindow::ReadRecentFiles() { RecentFiles = ::ReadRecentFiles(Services.Registry); }

void MainWindow::WriteRecentFiles() { ::WriteRecentFiles(Services.Registry, RecentFiles); }

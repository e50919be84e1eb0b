// The settings file beside the program, and Jw_cad's registry entries.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

#include "app/main_window.h"
#include "app/file_names.h"
#include "app/texts.h"
#include "common/number_text.h"
#include "common/text_filters.h"
#include "common/replace_file.h"

namespace {
constexpr char kOpenCommandKey[] = "Jwwin.Document\\shell\\open\\command";
constexpr char kJwCadKey[] = "SOFTWARE\\Jw_cad\\jw_win\\";
constexpr char kRecentFileList[] = "Recent File List";

std::string RecentFileName(int n) { return "File" + std::to_string(n); }

// Reads one line without its line end; an empty text at the end of the file.
std::string ReadLine(std::istream& in) {
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}
// A whole number from 0 to 1000 written in digits alone.
std::optional<int> PerMille(const std::string& text) {
    if (text.empty() || text.size() > 4) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    const int value = std::stoi(text);
    if (value > 1000) return std::nullopt;
    return value;
}
}  // namespace

void MainWindow::LoadSettings(const std::string& fileName) {
    DrawingFolder.clear();
    PrefixEdit.SetText(std::string(Texts::DefaultPrefix));
    SuffixEdit.SetText({});
    InOrderCheck.SetChecked(false);
    WaitLimitSeconds = kDefaultWaitLimitSeconds;
    PreviewSplitter.SetShare(kDefaultPreviewShare);
    JwCadWayButton.SetChecked(true);
    PdfPrinterName = kDefaultPdfPrinter;
    const auto path = ToPath(fileName);
    std::error_code error;
    if (!path || !std::filesystem::is_regular_file(*path, error)) return;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return;
    // Each bound is applied as soon as it is read.
    TBounds bounds = Bounds();
    for (int* field : {&bounds.Left, &bounds.Top, &bounds.Width, &bounds.Height}) {
        *field = TextToInt(ReadLine(in));
        SetBounds(bounds);
    }
    DrawingFolder = ReadLine(in);
    // A file written before the window grew keeps its place, and the window
    // its room for the preview.
    auto growToDesign = [&] {
        bounds.Width = std::max(bounds.Width, kDesignedBounds.Width);
        bounds.Height = std::max(bounds.Height, kDesignedBounds.Height);
        SetBounds(bounds);
    };
    if (in.peek() == std::char_traits<char>::eof()) return growToDesign();
    PrefixEdit.SetText(ReadLine(in));
    SuffixEdit.SetText(ReadLine(in));
    // Lines 8 and 9, written by later versions: printing in order and its
    // wait limit in seconds. Older files end before them.
    if (in.peek() == std::char_traits<char>::eof()) return growToDesign();
    InOrderCheck.SetChecked(TextToInt(ReadLine(in)) == 1);
    if (const int limit = TextToInt(ReadLine(in)); limit > 0) WaitLimitSeconds = limit;
    // Line 10: the preview's share of the width beside the list, in
    // thousandths; older files end before it, and anything but a number
    // from 0 to 1000 keeps the default.
    if (const auto share = PerMille(ReadLine(in))) PreviewSplitter.SetShare(*share / 1000.0);
    // Line 11: the way of printing (1: directly, anything else: Jw_cad);
    // line 12: the printer that writes PDF files (empty: the default).
    if (TextToInt(ReadLine(in)) == 1) DirectWayButton.SetChecked(true);
    if (std::string printer = ReadLine(in); !printer.empty()) PdfPrinterName = std::move(printer);
}

void MainWindow::SaveSettings(const std::string& fileName) {
    const auto path = ToPath(fileName);
    if (!path) return;
    const auto& b = Bounds();
    std::string text;
    for (const std::string& line :
         {std::to_string(b.Left), std::to_string(b.Top), std::to_string(b.Width), std::to_string(b.Height),
          DrawingFolder, PrefixEdit.Text(), SuffixEdit.Text(), std::string(InOrderCheck.Checked() ? "1" : "0"),
          std::to_string(WaitLimitSeconds), std::to_string(std::lround(PreviewSplitter.Share() * 1000)),
          std::string(DirectWayButton.Checked() ? "1" : "0"), PdfPrinterName})
        text += line + "\r\n";
    // A failed write leaves the previous settings as they were and no partial file.
    WriteFileReplacing(*path, text);
}

void MainWindow::GetJwCadOpenCommand(std::string& command) {
    command.clear();
    auto key = Services.Registry.OpenKey(TRegistryRoot::ClassesRoot, kOpenCommandKey, false);
    if (!key) return;
    if (const auto value = key->Read({}, {})) {
        if (const auto text = value->AsSjis()) command = *text;
        // An expandable text (%ProgramFiles%\...) is used as Windows would.
        else if (const auto expandable = value->AsExpandableSjis())
            command = Services.Shell.ExpandEnvironment(*expandable);
    }
}

// Jw_cad's list is written back as it was read: only the entries that
// existed, byte for byte. A PC without Jw_cad's key never gets one, and an
// entry that was missing stays missing.
void MainWindow::ReadRecentFiles() {
    RecentFiles.fill(std::nullopt);
    auto key = Services.Registry.OpenKey(TRegistryRoot::CurrentUser, kJwCadKey, false);
    if (!key) return;
    for (int n = 1; n <= 10; ++n) RecentFiles[n - 1] = key->Read(kRecentFileList, RecentFileName(n));
}

void MainWindow::WriteRecentFiles() {
    auto key = Services.Registry.OpenKey(TRegistryRoot::CurrentUser, kJwCadKey, false);
    if (!key) return;
    for (int n = 1; n <= 10; ++n) {
        const auto& value = RecentFiles[n - 1];
        if (value && !key->Write(kRecentFileList, RecentFileName(n), *value)) return;
    }
}

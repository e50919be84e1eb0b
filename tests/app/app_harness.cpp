/*
 * Writes drawing files from a short plan and runs the main window on a headless backend, so that
 * tests can drive it and read what it shows. Drawings reach the window through the disk, by path.
 * Test texts are UTF-8 while drawings and window hold Shift_JIS, so S converts on the way in and U
 * on the way out. Each App constructor ends by attaching the window to its backend and recording
 * launches only.
 */
#include "tests/app/app_harness.h"

#include <fstream>

#include <gtest/gtest.h>

#include "common/sjis.h"

std::string S(std::string_view utf8) {
    // A text that does not convert fails the test but lets it run on with an empty string.
    const auto sjis = Utf8ToSjis(utf8);
    EXPECT_TRUE(sjis.has_value()) << utf8;
    return sjis.value_or(std::string());
}

std::string U(std::string_view sjis) { return SjisToUtf8Lossy(sjis); }

void WriteDrawing(const std::filesystem::path& file, const DrawingSpec& plan) {
    TJwwData d;
    MakeEmptyDrawing(d, plan.version);
    for (auto& group : d.LayerGroups) group.State = 2;
    for (auto& layer : d.Layers) layer.State = 2;
    // Hiding comes after the loops that show everything, which would undo it; ScanSheets takes any
    // state but 0 as shown.
    for (const int g : plan.hiddenGroups) d.LayerGroups[g].State = 0;
    for (const int l : plan.hiddenLayers) d.Layers[l].State = 0;
    d.Header.PrintSettings = plan.printSettings;
    auto addText = [&](const std::string& sjis, double x, double y, uint16_t color, uint16_t layer, uint16_t group,
                       double size) {
        TEntJwwText t{};
        t.Attr.PenStyle = 1;
        t.Attr.PenColor = color;
        t.Attr.Layer = layer;
        t.Attr.LayerGroup = group;
        t.StartX = x;
        t.StartY = y;
        t.SizeX = t.SizeY = size;
        t.Text = sjis;
        d.Texts.push_back(t);
        // The index is the count before it is raised: the first text gets 0, its place in Texts.
        d.EntityOrder.push_back({KindText, d.TextCount++});
    };
    for (const auto& m : plan.marks) addText(S(m.text), m.x, m.y, m.color, m.layer, m.group, m.size);

    // Images travel through the image folder: put them there, refer to them.
    TempDir images;
    // The drawing refers to this folder, so `images` has to live until SaveToFile is done.
    d.Images.Folder = images.path();
    for (const auto& [name, bytes] : plan.images) {
        WriteBytes(images / name, Bytes(bytes.begin(), bytes.end()));
        d.Images.Entries.push_back({name, static_cast<int32_t>(bytes.size()), false});
        addText("^@BM%temp%" + name + ",100,100,0,0,1,0", 0, 0, 1, 0, 0, 0);
    }
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(d.SaveToFile(file, plan.version));
}

HeadlessPrinterCaps A4Printer() { return DefaultPrinterCaps(); }

HeadlessOptions App::Options(const std::filesystem::path& folder, std::vector<std::string> arguments,
                             std::optional<HeadlessPrinterCaps> printer) {
    HeadlessOptions options;
    options.WorkFolder = folder;
    options.Arguments = std::move(arguments);
    options.Printer = std::move(printer);
    options.NoPrinter = !options.Printer;
    options.AskCups = false;
    options.StatusOut = nullptr;
    return options;
}

// Members are initialized in the order the class declares them, dir, backend, form, folder: the
// backend needs dir's path, and the form needs the backend's services.
App::App(std::vector<std::string> arguments, std::optional<HeadlessPrinterCaps> printer)
    : backend(Options(dir.path(), std::move(arguments), std::move(printer))),
      form(backend.Services()),
      folder(dir.path()) {
    backend.Attach(form, form.StatusBar);
    RecordLaunchesOnly();
}

App::App(const std::filesystem::path& workFolder, std::vector<std::string> arguments)
    : backend(Options(workFolder, std::move(arguments), A4Printer())), form(backend.Services()), folder(workFolder) {
    backend.Attach(form, form.StatusBar);
    RecordLaunchesOnly();
}

App::App(IPagePrinter& pagePrinter, HeadlessPrinterCaps printer)
    : backend(Options(dir.path(), {}, std::move(printer))),
      form([&] {
          const TServices s = backend.Services();
          return TServices{s.Application, s.Printer, s.Registry, s.Shell, s.Keyboard, s.Dialogs, s.Locks, pagePrinter};
      }()),
      folder(dir.path()) {
    backend.Attach(form, form.StatusBar);
    RecordLaunchesOnly();
}

void App::RecordLaunchesOnly() {
    // Nothing is started; Windows programs count as startable.
    backend.Shell.DryRun = true;
    backend.Shell.Wine = "wine";
    // A stand-in Jw_cad runs until it has been waited for a little: through
    // the print run it keeps its copy, and closing finds it ended.
    backend.Shell.DryRunEnded = [](const HeadlessLaunch&, int waitedMs) { return waitedMs >= 200; };
}

std::vector<std::string> App::Statuses() const {
    std::vector<std::string> out;
    for (const auto& t : backend.Status.Texts) out.push_back(U(t));
    return out;
}

std::vector<std::string> App::Lines() const {
    std::vector<std::string> out;
    for (const auto& line : form.SheetList.Items()) out.push_back(U(line));
    return out;
}

void App::Drop(std::vector<std::optional<std::string>> sjisNames) {
    HeadlessDroppedFiles drop(std::move(sjisNames));
    TDropFilesMessage message{drop};
    form.WMDropFiles(message);
    EXPECT_TRUE(drop.Finished());
}

void App::PrintAll(bool yes) {
    // `yes` is captured by value because the handler stays set after this call and answers later
    // questions too.
    backend.Dialogs.OnConfirm = [yes](const std::string&) { return yes; };
    form.PrintSelectedSheets();
}

void WriteCutDrawing(const std::filesystem::path& file, const DrawingSpec& plan) {
    WriteDrawing(file, plan);
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 10);
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    // The temporary stream closes at the end of the statement, so a test can read the file at
    // once.
    std::ofstream(file, std::ios::binary) << text;
}

std::string ReadText(const std::filesystem::path& file) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

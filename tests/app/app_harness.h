// The main window on the headless backend, in a private work folder, with
// drawings made for the test.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/main_window.h"
#include "tests/drawing/test_files.h"
#include "toolkit/headless/backend.h"
#include "toolkit/headless/dropped_files.h"

// Shift_JIS of a UTF-8 text, and back.
std::string S(std::string_view utf8);
std::string U(std::string_view sjis);

struct Mark {
    std::string text;  // UTF-8
    double x = 0, y = 0;
    uint16_t color = 9;
    uint16_t layer = 0, group = 0;
    double size = 0;  // the characters' width and height; 0 leaves the text undrawn
};

struct DrawingSpec {
    int32_t version = 600;
    std::vector<Mark> marks;
    // Layers (group * 16 + layer) and groups shown as hidden.
    std::vector<int> hiddenLayers, hiddenGroups;
    int32_t printSettings = 0;
    // Images stored in the drawing (version 700 and later), with a text
    // referring to each.
    std::vector<std::pair<std::string, std::string>> images;  // name, bytes
};

// Writes a drawing with the given marks; every layer shown unless listed.
void WriteDrawing(const std::filesystem::path& file, const DrawingSpec& plan);

// A whole file as bytes, and back.
void WriteText(const std::filesystem::path& file, const std::string& text);
std::string ReadText(const std::filesystem::path& file);

// Writes the drawing without its last ten bytes: it then reads in part.
void WriteCutDrawing(const std::filesystem::path& file, const DrawingSpec& plan);

// A4 portrait at 600 dpi, or the given capabilities.
HeadlessPrinterCaps A4Printer();

class App {
public:
    explicit App(std::vector<std::string> arguments = {}, std::optional<HeadlessPrinterCaps> printer = A4Printer());
    explicit App(const std::filesystem::path& workFolder, std::vector<std::string> arguments = {});
    // With a page printer of the test's own, and this default printer.
    App(IPagePrinter& pagePrinter, HeadlessPrinterCaps printer);

    TempDir dir;  // the work folder stands for the program's folder
    HeadlessBackend backend;
    MainWindow form;

    // A file in the work folder.
    std::filesystem::path operator/(const std::string& name) const { return folder / name; }
    std::filesystem::path folder;

    void Show() { form.StartUp(); }
    void Close() { form.Close(); }
    // Status texts set so far, UTF-8.
    std::vector<std::string> Statuses() const;
    std::string Status() const { return U(form.StatusBar.SimpleText()); }
    // The list's lines, UTF-8.
    std::vector<std::string> Lines() const;
    void Drop(std::vector<std::optional<std::string>> sjisNames);
    // Answers the print confirmation with yes and runs the print button.
    void PrintAll(bool yes = true);

private:
    void RecordLaunchesOnly();
    static HeadlessOptions Options(const std::filesystem::path& folder, std::vector<std::string> arguments,
                                   std::optional<HeadlessPrinterCaps> printer);
};

// One of each headless service, and the options the command line and the
// tests choose them by.
//
//   HeadlessBackend backend({.WorkFolder = dir, .Arguments = {"a.jww"}});
//   MainWindow form(backend.Services());
//   backend.Attach(form, form.StatusBar);
//   form.StartUp(); ... form.Close();
//   backend.Registry.Save();
#pragma once

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/headless/application.h"
#include "toolkit/headless/dialogs.h"
#include "toolkit/headless/file_locks.h"
#include "toolkit/headless/form_peer.h"
#include "toolkit/headless/keyboard.h"
#include "toolkit/headless/page_printer.h"
#include "toolkit/headless/printer.h"
#include "toolkit/headless/registry.h"
#include "toolkit/headless/shell.h"

struct HeadlessOptions {
    // Stands in for the program's folder (settings file, print copies, TEMP).
    std::filesystem::path WorkFolder{};
    // Command-line arguments, UTF-8.
    std::vector<std::string> Arguments{};
    // Printer: these capabilities when given; else the CUPS default when
    // AskCups and there is one; else A4 at 600 dpi. NoPrinter: none at all.
    std::optional<HeadlessPrinterCaps> Printer{};
    bool AskCups = true;
    bool NoPrinter = false;
    // The printer of pages drawn by the program (the direct way of printing):
    // a CUPS destination (empty: the default one), asked only when that way
    // prints, framing on Printer's paper when given, else on its own.
    std::string PageDestination{};
    int PageCopies = 1;
    // The registry file: nullopt means WorkFolder / "registry.reg"; an empty
    // path keeps the registry in memory only.
    std::optional<std::filesystem::path> RegistryFile{};
    HeadlessDialogMode Dialogs = HeadlessDialogMode::Scripted;
    // Where status texts are echoed; nullptr: only kept in Status.Texts.
    std::ostream* StatusOut = &std::cerr;
};

class HeadlessBackend {
public:
    // Loads the registry file (a missing one gives an empty registry).
    explicit HeadlessBackend(const HeadlessOptions& options);

    HeadlessApplication Application;
    HeadlessPrinter Printer;
    HeadlessRegistry Registry;
    HeadlessShell Shell;
    HeadlessKeyboard Keyboard;
    HeadlessDialogs Dialogs;
    HeadlessFileLocks Locks;
    CupsPagePrinter PagePrinter;
    HeadlessFormPeer FormPeer;
    HeadlessStatusEcho Status;

    TServices Services();
    // Sets the form's peer and echoes the status bar's texts.
    void Attach(TForm& form, TStatusBar& statusBar);
};

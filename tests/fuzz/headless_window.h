// The main window on the headless backend, working in the scratch folder:
// A4 printer, no print server asked, no status echo, a registry in memory
// unless a file is named.
#pragma once

#include <filesystem>

#include "app/main_window.h"
#include "toolkit/headless/backend.h"

struct HeadlessWindow {
    explicit HeadlessWindow(const std::filesystem::path& registryFile = {});
    HeadlessBackend backend;
    MainWindow form;
};

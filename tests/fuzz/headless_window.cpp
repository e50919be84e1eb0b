/*
 * Sets the backend's options and joins backend and window in both directions.
 */
#include "tests/fuzz/headless_window.h"

#include "tests/fuzz/fuzz_support.h"

namespace {
HeadlessOptions Options(const std::filesystem::path& registryFile) {
    HeadlessOptions options;
    options.WorkFolder = ScratchFolder();
    options.Printer = DefaultPrinterCaps();
    options.AskCups = false;
    options.RegistryFile = registryFile;
    options.StatusOut = nullptr;
    return options;
}
}  // namespace

// Members are initialised in declaration order, so backend must stay declared before form, which
// takes its services.
HeadlessWindow::HeadlessWindow(const std::filesystem::path& registryFile)
    : backend(Options(registryFile)), form(backend.Services()) {
    backend.Attach(form, form.StatusBar);
}

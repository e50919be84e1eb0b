/*
 * Builds one set of headless services from the options, bundles them for the form and hooks them
 * to it.
 */
#include "toolkit/headless/backend.h"

namespace {

// NoPrinter is tested first, so it wins even when capabilities are given.
HeadlessPrinter ChoosePrinter(const HeadlessOptions& options) {
    if (options.NoPrinter) return HeadlessPrinter();
    if (options.AskCups) return MakeHeadlessPrinter(options.Printer);
    return MakeHeadlessPrinter(options.Printer, nullptr);
}

}  // namespace

// Registry's default path is read from Application, so Application must stay declared before it.
HeadlessBackend::HeadlessBackend(const HeadlessOptions& options)
    : Application(options.WorkFolder, options.Arguments),
      Printer(ChoosePrinter(options)),
      Registry(options.RegistryFile ? *options.RegistryFile : Application.WorkFolder() / kRegistryFileName),
      Dialogs(options.Dialogs),
      PagePrinter({options.PageDestination, options.PageCopies, options.Printer}),
      Status(options.StatusOut) {
    Registry.Load();
}

TServices HeadlessBackend::Services() {
    return TServices{Application, Printer, Registry, Shell, Keyboard, Dialogs, Locks, PagePrinter};
}

// The form and the status hook keep pointers into this object, so it must outlive their use.
void HeadlessBackend::Attach(TForm& form, TStatusBar& statusBar) {
    form.Peer = &FormPeer;
    Status.Attach(statusBar);
}

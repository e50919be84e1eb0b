/*
 * Answers what a run asks of whichever way a TPrintWay holds. Each member visits the variant with
 * a generic lambda, and overload resolution picks the function for the way's type. Where a
 * template stands beside the overloads it is the default, since a plain function wins over a
 * template that matches equally well. TextsOf and PrinterOf have no default, so a new way does not
 * compile until it has both.
 */
#include "app/print_way.h"

#include "app/direct_sheet_printer.h"
#include "app/jwcad_sheet_printer.h"
#include "app/texts.h"
#include "app/file_names.h"

namespace {

// Characters a prefix or suffix may not hold: they have meaning in paths.
constexpr std::string_view kForbiddenNameChars = ".:|\"<>*?,;\\/";

// Each way's own answers; what a way does not override has the default.
TWayTexts TextsOf(const TJwCadWay&) {
    return {Texts::ConfirmPrint, Texts::PrintDone, Texts::PrintStopped, Texts::JwCadTried};
}
TWayTexts TextsOf(const TPrinterJobWay&) {
    return {Texts::ConfirmPrintDirect, Texts::PrintDoneDirect, Texts::PrintStoppedDirect, Texts::PrinterTried};
}
TWayTexts TextsOf(const TPdfFileWay&) {
    return {Texts::ConfirmSavePdf, Texts::PdfSaved, Texts::PdfStopped, Texts::PrinterTried};
}
TWayTexts TextsOf(const TPdfPerSheetWay&) {
    return {Texts::ConfirmSavePdfs, Texts::PdfsSaved, Texts::PdfStopped, Texts::PrinterTried};
}

// The prefix and suffix name the copies.
std::optional<TWayFault> FaultOf(const TJwCadWay& way) {
    // The prefix is tested first: with Prefix "a:" and Suffix "b?" the result is BadPrefix, and
    // the suffix is reported only once the prefix is mended.
    if (HoldsAnyCharacterOf(way.Prefix, kForbiddenNameChars)) return TWayFault{Texts::BadPrefix, TWayOption::Prefix};
    if (HoldsAnyCharacterOf(way.Suffix, kForbiddenNameChars)) return TWayFault{Texts::BadSuffix, TWayOption::Suffix};
    return std::nullopt;
}
template <typename TWay>
std::optional<TWayFault> FaultOf(const TWay&) {
    return std::nullopt;
}

bool ChoosesPrinterOf(const TPrinterJobWay&) { return true; }
template <typename TWay>
bool ChoosesPrinterOf(const TWay&) {
    return false;
}

// True for the PDF ways, which lets TPrinting::Print skip its question unless the drawing was read
// in part; a way that falls to the template is always asked about.
bool WritesFileOf(const TPdfFileWay&) { return true; }
bool WritesFileOf(const TPdfPerSheetWay&) { return true; }
template <typename TWay>
bool WritesFileOf(const TWay&) {
    return false;
}

std::unique_ptr<ISheetPrinter> PrinterOf(const TJwCadWay& way, const TPrintingServices& s) {
    return std::make_unique<TJwCadSheetPrinter>(
        TJwCadSheetPrinter::TContext{s.Shell, s.Printer, s.Copies, s.Owner, s.Folder, s.OpenCommand, way});
}
std::unique_ptr<ISheetPrinter> PrinterOf(const TPrinterJobWay& way, const TPrintingServices& s) {
    return std::make_unique<TDirectSheetPrinter>(TDirectSheetPrinter::TContext{s.PagePrinter, s.Owner, way.Copies});
}
std::unique_ptr<ISheetPrinter> PrinterOf(const TPdfFileWay& way, const TPrintingServices& s) {
    return std::make_unique<TDirectSheetPrinter>(
        TDirectSheetPrinter::TContext{s.PagePrinter, s.Owner, 1, way.Printer, way.OutputFile, way.OnChosenPaper});
}
std::unique_ptr<ISheetPrinter> PrinterOf(const TPdfPerSheetWay& way, const TPrintingServices& s) {
    // Filled by position: the empty braces hold the output file's place, so that Folder and
    // Pattern land in the fields after it.
    return std::make_unique<TDirectSheetPrinter>(TDirectSheetPrinter::TContext{
        s.PagePrinter, s.Owner, 1, way.Printer, {}, way.OnChosenPaper, way.Folder, way.Pattern});
}

}  // namespace

TWayTexts TPrintWay::Texts() const {
    return std::visit([](const auto& way) { return TextsOf(way); }, options_);
}

std::optional<TWayFault> TPrintWay::Fault() const {
    return std::visit([](const auto& way) { return FaultOf(way); }, options_);
}

bool TPrintWay::ChoosesPrinter() const {
    return std::visit([](const auto& way) { return ChoosesPrinterOf(way); }, options_);
}

bool TPrintWay::WritesFile() const {
    return std::visit([](const auto& way) { return WritesFileOf(way); }, options_);
}

std::unique_ptr<ISheetPrinter> TPrintWay::MakePrinter(const TPrintingServices& services) const {
    // Every PrinterOf returns the base pointer, because std::visit needs one return type for all
    // alternatives.
    return std::visit([&](const auto& way) { return PrinterOf(way, services); }, options_);
}

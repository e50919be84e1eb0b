// Printer information: the current printer's name, paper size and printable
// area, in printer dots and in millimetres.
#pragma once

#include <string>

#include "sheets/sheet_frame.h"
#include "toolkit/printer_paper.h"
#include "toolkit/services.h"

std::string GetPrinterName(IPrinter& printer);
// A printer whose sizes can be measured: one is installed and its device
// context answers with a resolution and a paper size.
bool PrinterUsable(IPrinter& printer);
int PrinterDpiX(IPrinter& printer);
int PrinterDpiY(IPrinter& printer);
int PaperWidthDots(IPrinter& printer);
int PaperHeightDots(IPrinter& printer);
int OffsetXDots(IPrinter& printer);
int OffsetYDots(IPrinter& printer);
int PageWidthDots(IPrinter& printer);
int PageHeightDots(IPrinter& printer);
double PaperWidthMM(IPrinter& printer);
double PaperHeightMM(IPrinter& printer);
double OffsetXMM(IPrinter& printer);
double OffsetYMM(IPrinter& printer);
double PageWidthMM(IPrinter& printer);
double PageHeightMM(IPrinter& printer);
// The paper the window frames sheets on: the printer's, or A4 portrait
// without margins (as the command-line tool assumes) when no printer can be
// measured.
sheets::PaperFacts FramingPaperOf(IPrinter& printer);

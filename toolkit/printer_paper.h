// A printer's paper in millimetres, from its device capabilities: the one
// rule by which the Jw_cad way, the direct way, the window and the tool
// frame sheets.
#pragma once

#include "sheets/sheet_frame.h"
#include "toolkit/services.h"

// Millimetres of d dots at r dots per inch, to hundredths; 0 when r is 0.
double DotsToMM(int dots, int dotsPerInch);
// What a print run takes from the printer, once per run: paper width and
// height, left and top offsets, printable width and height, each asked as
// its dots, then the resolution; the paper rounded to whole millimetres.
sheets::PaperFacts PaperFactsOf(IPrinter& printer);

// A sheet as the print run takes it: the sheet its drawing's scan made, with
// that drawing. Two drawings may each have a sheet "1"; a sheet is told from
// another by its drawing and its key.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/document.h"
#include "sheets/sheet_scan.h"

struct TPrintSheet {
    std::shared_ptr<TDocument> Drawing;  // never null; the run may change its header's print fields
    sheets::ScannedSheet Scanned;

    const std::string& Key() const { return Scanned.key; }
    // The list line as shown (Shift_JIS).
    std::string Line() const { return Scanned.Line(); }
    // The drawing's name as it was opened (Shift_JIS).
    const std::string& DrawingPath() const { return Drawing->Loaded.Path; }
    // A drawing's list never gives two sheets one key.
    bool operator==(const TPrintSheet& other) const { return Drawing == other.Drawing && Key() == other.Key(); }
};

// Every sheet of the drawing, in list order.
std::vector<TPrintSheet> SheetsOf(const std::shared_ptr<TDocument>& drawing);
// Every sheet of the set: drawing by drawing in the set's order, each in
// list order (the order of SetLines).
std::vector<TPrintSheet> SheetsOf(const TDocuments& documents);

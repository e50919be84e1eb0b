/*
 * Flattens scanned sheets into one list of copies, each sharing ownership of its drawing, so the
 * list keeps the drawings alive.
 */
#include "app/print_sheet.h"

std::vector<TPrintSheet> SheetsOf(const std::shared_ptr<TDocument>& drawing) {
    std::vector<TPrintSheet> sheets;
    // A null drawing gives an empty list.
    if (!drawing) return sheets;
    for (const auto& scanned : drawing->Sheets.scan.sheets) sheets.push_back({drawing, scanned});
    return sheets;
}

std::vector<TPrintSheet> SheetsOf(const TDocuments& documents) {
    std::vector<TPrintSheet> sheets;
    // Keys may repeat across drawings, so nothing is merged here.
    for (const auto& drawing : documents.All())
        for (const auto& scanned : drawing->Sheets.scan.sheets) sheets.push_back({drawing, scanned});
    return sheets;
}

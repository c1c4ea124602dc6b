#pragma once
// The index sheet: every pattern of a pattern library, or every vector symbol of a
// symbol library, printed as a numbered catalogue up to number 1000, cells in rows
// across the page, page after page. The layout is worked out apart from any
// printer, so that it is known before anything is drawn.
#include "platform/win_types.h"

#include <QString>
#include <QVector>

#include <functional>

namespace wm {

class IJobFeedback;

inline constexpr int kIndexSheetLastNumber = 1000;

// The cell geometry in printer pixels for a printable page, the cells per row and
// the height of the text "1" in the printer font.
struct TIndexCellLayout {
    int CellWidth = 0;  // page width div per row - 1
    int RowHeight = 0;  // width x 1.2 (symbols) or 0.6 (patterns), halves to even, + text height - 1
    int Margin = 0;     // width x 0.05, halves to even, at least 1
};
TIndexCellLayout IndexCellLayout(int pageWidth, int perRow, int textHeight, bool symbols);

// One numbered cell of a page; Cell is the whole cell, Right and Bottom inside it.
struct TIndexCell {
    int Number = 0;
    TRect Cell;
};

// The pages of the sheet from number 1 to 1000: each page fills row by row while
// a cell still ends inside the page. With skipEmpty an empty entry (isEmpty)
// takes no cell. Empty when no cell fits on a page.
QVector<QVector<TIndexCell>> IndexSheetPages(int pageWidth, int pageHeight, const TIndexCellLayout &layout,
                                             bool skipEmpty, const std::function<bool(int number)> &isEmpty);

// Why a count of cells per row cannot be used on a page of this width; empty when
// it can.
QString CheckIndexPerRow(int perRow, int pageWidth);

struct TIndexSheetRequest {
    QString Filename;      // the library file
    bool SymbolIndex = false;
    int PerRow = 10;
    bool SkipEmpty = true;
};

// Prints the sheet on the chosen printer of the printer service. Without a printer
// it shows error-table message 1108 and answers false. The job stops after the
// page on which feedback says Cancelled. A library that cannot be loaded, or a
// per-row count that does not fit, raises Exception before anything is printed.
// True when a document was printed.
bool PrintIndexSheet(const TIndexSheetRequest &request, IJobFeedback &feedback);

} // namespace wm

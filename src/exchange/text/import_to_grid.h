#pragma once
// The table import's copy of one block into a data page's grid, without a window.
#include <QString>
#include <QStringList>

namespace wm {

class TBaseGridModel;
class TInputBlock;

// Copies the rows of block after skipRows into grid from startRow on. fieldTargets
// holds, per source field in block column order, the title of the grid column it
// feeds (empty for none); titles are matched ignoring case, and a grid column no
// field feeds gets empty cells. The grid ends after the last imported row; rows
// above startRow keep their contents.
// False, with the grid untouched and problem saying why, when the grid's first
// column has no field or the grid would exceed its size limit. Every cell is
// written inside one model update.
bool ImportToGrid(const TInputBlock &block, const QStringList &fieldTargets, int skipRows, int startRow,
                  TBaseGridModel &grid, QString &problem);

} // namespace wm

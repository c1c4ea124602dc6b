/*
 * Feeds a table view from a vector of curve rows that the form owns, so no cell text is stored
 * here. Reads and edits look their row up through rowAt, which answers null for the blank row
 * shown when there are no curves, so that row reads empty and refuses edits. A typed text goes
 * straight into the row and is then announced to the views. SetRows must run again when the rows
 * or their data set are replaced; ticks are changed outside and reported through SelectionChanged.
 */
#include "exchange/las/ui/las_curve_model.h"

#include <algorithm>

namespace wm {

// Both members change inside one reset, so a view cannot ask for a row of the new vector with the
// texts of the old data set.
void TLASCurveModel::SetRows(std::vector<TLASCurveRow> *rows, const TWRDataModule *data)
{
    beginResetModel();
    fRows = rows;
    fTexts = TLASCurveTexts(data);
    endResetModel();
}

// An empty list arrives as 0 to -1 and is dropped here, as it has no cells to redraw.
void TLASCurveModel::SelectionChanged(int first, int last)
{
    if (first <= last)
        emit dataChanged(index(first, colSelect), index(last, colSelect));
}

TLASCurveRow *TLASCurveModel::rowAt(int row) const
{
    return fRows && row >= 0 && row < int(fRows->size()) ? &(*fRows)[size_t(row)] : nullptr;
}

int TLASCurveModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max(1, fRows ? int(fRows->size()) : 0);
}

int TLASCurveModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : colCount; }

QVariant TLASCurveModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const TLASCurveRow *row = rowAt(index.row());
    if (!row)
        return {};
    switch (index.column()) {
    case colName: return fTexts.Name(*row);
    case colUnits: return fTexts.Units(*row);
    case colAPI: return row->API();
    case colDescription: return row->Description();
    case colFixedWidth: return row->FixedWidth();
    // The Select column ends here: its tick is painted by the grid's delegate.
    default: return {};
    }
}

bool TLASCurveModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TLASCurveRow *row = rowAt(index.row());
    if (role != Qt::EditRole || !row)
        return false;
    const QString text = value.toString();
    switch (index.column()) {
    case colUnits:
        // Units typed as proposed are the proposal again: the row holds no text.
        if (text == fTexts.ProposedUnits(*row))
            row->ResetUnits();
        else
            row->SetUnits(text);
        break;
    case colAPI: row->SetAPI(text); break;
    case colDescription: row->SetDescription(text); break;
    case colFixedWidth: row->SetFixedWidth(text); break;
    default: return false;
    }
    emit dataChanged(index, index);
    return true;
}

QVariant TLASCurveModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const headings[colCount] = {"Select", "Name", "Units", "API", "Description",
                                                   "Fixed Column Width"};
    return section >= 0 && section < colCount ? QString::fromLatin1(headings[section]) : QVariant();
}

Qt::ItemFlags TLASCurveModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() < colUnits || !rowAt(index.row()))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

} // namespace wm

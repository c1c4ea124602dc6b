#pragma once
// The curve grid of the "LAS Export" wizard as a model over the wizard's curve
// rows: the grid reads each cell from its row and the data set where it lies and
// writes what the user types into the row, so 100,000 curves make no item a cell.
#include "exchange/las/las_export_options.h"

#include <QAbstractTableModel>

#include <vector>

namespace wm {

class TLASCurveModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { colSelect, colName, colUnits, colAPI, colDescription, colFixedWidth, colCount };

    using QAbstractTableModel::QAbstractTableModel;

    // The rows shown (not owned; null: none) and the data set they were proposed
    // from; the grid starts again.
    void SetRows(std::vector<TLASCurveRow> *rows, const TWRDataModule *data);
    // The same rows, moved to another place (nothing of them changed).
    void MoveRows(std::vector<TLASCurveRow> *rows) { fRows = rows; }
    // The check boxes of those rows are to be drawn again.
    void SelectionChanged(int first, int last);

    // One row a curve, and an empty row without curves.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The check and name columns and the empty row cannot be selected or edited.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TLASCurveRow *rowAt(int row) const;

    std::vector<TLASCurveRow> *fRows = nullptr;
    TLASCurveTexts fTexts;
};

} // namespace wm

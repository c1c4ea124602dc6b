/*
 * Shows a whole dBase table in a read-only grid. SetFilename reads each record through a
 * TDbfReader that lives only for that call, turns it into a row of text and hands titles and rows
 * to the model in one step. Optimize then measures the texts the model holds and sets the column
 * widths. After loading, the grid works from memory and the file is closed again.
 */
#include "exchange/dbase/ui/dlg_dbf_view.h"

#include "exchange/dbase/dbf_reader.h"
#include "foundation/ui/font_crud.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <vector>

namespace wm {

// The records as rows of text: "Rec No." then the fields.
class TDbfTableModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Load(QStringList titles, std::vector<QStringList> rows)
    {
        // The reset pair tells the view to drop its indexes and ask again for counts and cells;
        // the data may change only between the two calls.
        beginResetModel();
        fTitles = std::move(titles);
        fRows = std::move(rows);
        endResetModel();
    }
    const QStringList &Titles() const { return fTitles; }
    const std::vector<QStringList> &Rows() const { return fRows; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // In a flat table a cell has no children, so a valid parent has to report 0 rows, and
        // likewise 0 columns.
        return parent.isValid() ? 0 : int(fRows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(fTitles.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        // The row is taken unchecked from a valid index, while value gives an empty text for a
        // column the row lacks.
        if (role == Qt::DisplayRole)
            return fRows[size_t(index.row())].value(index.column());
        // Every other row, from the first, on a pale green.
        if (role == Qt::BackgroundRole && index.row() % 2 == 0)
            return QColor(249, 255, 225);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return fTitles.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QStringList fTitles;
    std::vector<QStringList> fRows;
};

TdlgDBFView::TdlgDBFView(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgDBFView"));
    setWindowTitle(QStringLiteral("dBase File Viewer"));
    resize(640, 420);
    auto *layout = new QVBoxLayout(this);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Grid->horizontalHeader()->setDefaultSectionSize(DefaultColWidth);
    // The dialog is the model's parent and deletes it; setModel does not take ownership.
    fModel = new TDbfTableModel(this);
    Grid->setModel(fModel);
    layout->addWidget(Grid);
    ApplyFormStyle(this);
}

TdlgDBFView::~TdlgDBFView() = default;

void TdlgDBFView::SetFilename(const QString &fileName)
{
    setWindowTitle(QStringLiteral("dBase File Viewer") + QStringLiteral(" - ") + fileName);
    TDbfReader reader;
    reader.SetFilename(fileName);
    reader.Open();
    QStringList titles = {QStringLiteral("Rec No.")};
    for (const TDbfField &field : reader.Fields())
        titles << field.Name();
    // Rows are gathered apart from the model, so an exception from the reader leaves the grid's
    // earlier contents in place.
    std::vector<QStringList> rows;
    rows.reserve(reader.RecordCount());
    for (quint32 n = 1; n <= reader.RecordCount(); ++n) {
        // Going by number visits deleted records too and makes the first column the record's
        // position in the file.
        reader.Go(n);
        QStringList row = {QString::number(n)};
        for (int i = 0; i < reader.FieldCount(); ++i)
            row << reader.AsString(i);
        rows.push_back(std::move(row));
    }
    // Must come before Optimize, which reads titles and rows back from the model.
    fModel->Load(std::move(titles), std::move(rows));
    Optimize();
}

void TdlgDBFView::Optimize()
{
    const QFontMetrics metrics(Grid->font());
    // The view insets a cell's text by its focus margin on both sides.
    const int inset = 2 * (Grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Grid) + 1);
    for (int c = 0; c < fModel->columnCount(); ++c) {
        int widest = metrics.horizontalAdvance(fModel->Titles().value(c));
        for (const QStringList &row : fModel->Rows())
            widest = std::max(widest, metrics.horizontalAdvance(row.value(c)));
        // With a focus margin of 3 the inset is 2 * (3 + 1) = 8, so a widest text of 100 pixels
        // gives 100 + 8 + 8 = 116, and one of 10 gives 26, raised to the default 40.
        Grid->setColumnWidth(c, std::max(DefaultColWidth, widest + 8 + inset));
    }
}

} // namespace wm

#pragma once
// The page of one LAS data section in the import wizard: its parameters and column
// definitions in two grids, which of them to import and into which kind of table,
// and a min/max scan of the columns.
#include "data/data_defs.h"
#include "exchange/las/las_reader.h"

#include <QList>
#include <QPair>
#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace wm {

class TDnStringGrid;
class TLASWriter;
class TWRDataModule;

// The kinds a section can be imported as: an empty entry, then the display names of
// the kinds from Edit Note to Color Table in alphabetical order.
QList<QPair<QString, TWRData>> LASImportKinds();

// The columns of a grid that are shown; -1 for one that is not.
struct TLasGridColumns {
    int Name = -1;
    int Value = -1;
    int Units = -1;
    int Desc = -1;
    int Field = -1;
    int Assoc = -1;
    int Min = -1;
};

class TfrLasCurve : public QWidget {
    Q_OBJECT
public:
    explicit TfrLasCurve(QWidget *parent = nullptr);
    ~TfrLasCurve() override;

    // The kinds the drop-down list offers (LASImportKinds by default).
    void SetKinds(const QList<QPair<QString, TWRData>> &kinds);
    // Fills both grids from a data section of the reader, in the full or compact view.
    void SetDataSection(TLASSection *section, TLASReader *reader, bool showAll);
    TLASSection *Section() const { return fSection; }

    // The chosen kind (wrBase for none) and choosing one by display name. A kind
    // whose rows have a top and a base is refused for a section of one column.
    TWRData Table() const { return fTable; }
    QString TableName() const;
    void SetTableName(const QString &value);
    // Selects the first kind whose name contains table and chooses it.
    void SetupTable(const QString &table);

    // Imports the page's choices: the selected parameters as Edit Text rows of the
    // group "<title>_txt", the selected columns as the chosen kind.
    void ImportDataSection(TWRDataModule &theList, TLASWriter &writer);
    // The ticked columns beyond the key columns of the chosen kind; 0 without a kind.
    int ColumnsChosen() const;

    // The min/max scan of every column.
    void ScanMinMax();
    // Include every entry of a grid, or none (the depth column stays included).
    void SelectAll(TDnStringGrid *grid, bool include);
    // Toggles a row's Include where the grid allows it; false where it does not.
    bool ToggleRow(TDnStringGrid *grid, int row);
    // Whether the parameter tab is shown.
    bool ParamsShown() const;

    TLasColList Params;
    TLasColList DataCols;
    TLasGridColumns ParamCols;
    TLasGridColumns ColDefCols;

    QLabel *lblSectionName = nullptr;
    QTabWidget *pcGrids = nullptr;
    TDnStringGrid *grdParam = nullptr;
    TDnStringGrid *grdColDef = nullptr;
    QPushButton *btnParamAll = nullptr;
    QPushButton *btnParamNone = nullptr;
    QPushButton *btnColAll = nullptr;
    QPushButton *btnColNone = nullptr;
    QPushButton *btnScan = nullptr;
    QCheckBox *chkIgnoreNulls = nullptr;
    QLabel *lblNull = nullptr;
    QLabel *lblTables = nullptr;
    QComboBox *cbxTables = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupGrid(TDnStringGrid *grid, const QColor &band);
    void setView(bool showAll);
    void fillParams();
    void fillColumns();
    void addAssocColumns(TDnStringGrid *grid, TLasGridColumns &cols, const TLASSection *section);
    void applyKind();
    // The text of a cell as the section gives it: the row's variable, or the
    // min/max scan's bound.
    QString cellText(const TDnStringGrid *grid, int column, int row) const;
    TLasColList &listOf(const TDnStringGrid *grid);
    int firstSelectableRow(const TDnStringGrid *grid) const;
    void refreshGrid(TDnStringGrid *grid);

    bool fShowAll = false;
    TWRData fTable = wrBase;
    // Whether the data field names of the columns are their names (a depth-series
    // kind) where none was typed or set.
    bool fCurveFieldNames = false;
    // The min/max scan's bounds and item types, one per column, made into text
    // only when a cell shows them.
    std::vector<TLASMinMax> fBounds;
    std::vector<TLASFormat> fBoundTypes;
    TLASSection *fSection = nullptr; // not owned
    TLASReader *fReader = nullptr;   // not owned
};

} // namespace wm

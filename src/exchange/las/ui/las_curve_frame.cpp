/*
 * Shows one LAS data section in two grids, its parameters and its column definitions, and hands
 * the user's choices to a TLASWriter. SetDataSection comes first: it lays out the columns, then
 * fills Params and DataCols, which the grids read back row by row through callbacks. Those entries
 * point at the reader's own variables, so the reader must live as long as the frame shows them.
 * The chosen kind, fTable, decides the field names, the pick list and the number of key rows.
 * Typed texts stay in the grids until ImportDataSection moves them into the entries and variables,
 * just before the writer runs.
 */
#include "exchange/las/ui/las_curve_frame.h"

#include "data/data_fields.h"
#include "exchange/las/las_section_writer.h"
#include "exchange/common/ui/dn_string_grid.h"
#include "foundation/exception_message.h"
#include "foundation/message_service.h"
#include "foundation/ui/form_helpers.h"
#include "foundation/zaruro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace wm {

namespace {

// The band colours of the two grids.
const QColor kParamBand(0xDD, 0xDC, 0xFF);
const QColor kColDefBand(0xD9, 0xFF, 0xFF);

// Start values of TLASMinMax: no value seen.
bool unseen(double bound) { return std::abs(bound) >= 1e300; }

} // namespace

QList<QPair<QString, TWRData>> LASImportKinds()
{
    QList<QPair<QString, TWRData>> kinds;
    for (int k = wrNote; k <= wrColorTable; ++k)
        kinds.append({WRDataName(TWRData(k)), TWRData(k)});
    std::sort(kinds.begin(), kinds.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    // Added after the sort so that the blank entry, which stands for no kind chosen, stays on top.
    kinds.prepend({QString(), wrBase});
    return kinds;
}

TfrLasCurve::TfrLasCurve(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    lblSectionName = new QLabel(this);
    QFont bold = lblSectionName->font();
    bold.setBold(true);
    lblSectionName->setFont(bold);
    layout->addWidget(lblSectionName);

    pcGrids = new QTabWidget(this);
    layout->addWidget(pcGrids, 1);

    auto *paramPage = new QWidget;
    auto *paramLayout = new QVBoxLayout(paramPage);
    grdParam = new TDnStringGrid(paramPage);
    grdParam->setObjectName(QStringLiteral("grdParam"));
    paramLayout->addWidget(grdParam, 1);
    auto *paramButtons = new QHBoxLayout;
    btnParamAll = new QPushButton(QStringLiteral("&All"), paramPage);
    btnParamAll->setToolTip(QStringLiteral("Select All curves"));
    btnParamNone = new QPushButton(QStringLiteral("&None"), paramPage);
    btnParamNone->setToolTip(QStringLiteral("Select none of the curves"));
    paramButtons->addWidget(btnParamAll);
    paramButtons->addWidget(btnParamNone);
    paramButtons->addStretch(1);
    paramLayout->addLayout(paramButtons);
    pcGrids->addTab(paramPage, QStringLiteral("Parameter Data"));

    auto *colPage = new QWidget;
    auto *colLayout = new QVBoxLayout(colPage);
    grdColDef = new TDnStringGrid(colPage);
    grdColDef->setObjectName(QStringLiteral("grdColDef"));
    colLayout->addWidget(grdColDef, 1);
    auto *colButtons = new QHBoxLayout;
    lblNull = new QLabel(QStringLiteral("Null ="), colPage);
    btnColAll = new QPushButton(QStringLiteral("&All"), colPage);
    btnColAll->setToolTip(QStringLiteral("Select All curves"));
    btnColNone = new QPushButton(QStringLiteral("&None"), colPage);
    btnColNone->setToolTip(QStringLiteral("Select none of the curves"));
    btnScan = new QPushButton(QStringLiteral("&Scan for Min/Max Values"), colPage);
    btnScan->setToolTip(QStringLiteral("Scan the curves for Min/Max values"));
    chkIgnoreNulls = new QCheckBox(QStringLiteral("Ignore Null values"), colPage);
    chkIgnoreNulls->setChecked(true);
    colButtons->addWidget(lblNull);
    colButtons->addStretch(1);
    colButtons->addWidget(btnColAll);
    colButtons->addWidget(btnColNone);
    colButtons->addWidget(btnScan);
    colButtons->addWidget(chkIgnoreNulls);
    colLayout->addLayout(colButtons);
    auto *kindRow = new QHBoxLayout;
    lblTables = new QLabel(QStringLiteral("Choose a Data Page Type for the data:"), colPage);
    cbxTables = new QComboBox(colPage);
    cbxTables->setMinimumWidth(160);
    kindRow->addWidget(lblTables);
    kindRow->addWidget(cbxTables);
    kindRow->addStretch(1);
    colLayout->addLayout(kindRow);
    pcGrids->addTab(colPage, QStringLiteral("Column Definitions"));

    setupGrid(grdParam, kParamBand);
    setupGrid(grdColDef, kColDefBand);
    SetKinds(LASImportKinds());

    // A field is picked from a list only where the kind's table has fixed fields; for a
    // depth-series kind the cell holds the curve's own name and is typed freely. ColDefCols is
    // read at each call, so the callback follows a change of view.
    grdColDef->OnGetEditStyle = [this](int column, int, TEditStyle &style) {
        if (column == ColDefCols.Field && fTable != wrBase && !IsLASCurveKind(fTable))
            style = esPickList;
    };
    grdColDef->OnGetPickListItems = [this](int, int row, QStringList &items) {
        if (row >= 0 && size_t(row) < DataCols.size()) {
            // Asking for the list ticks the row, so a column given a field is also imported. The
            // viewport is updated to show the tick at once.
            DataCols[size_t(row)].Include = true;
            grdColDef->viewport()->update();
        }
        if (fTable == wrBase)
            return;
        const TDataFields &fields = KindFields(fTable);
        // Starts at 1 because field 0 belongs to the key column in row 0, where applyKind writes
        // it.
        for (int i = 1; i < fields.Count(); ++i)
            items << QLatin1String(fields.At(i).Title);
    };

    connect(btnParamAll, &QPushButton::clicked, this, [this] { SelectAll(grdParam, true); });
    connect(btnParamNone, &QPushButton::clicked, this, [this] { SelectAll(grdParam, false); });
    connect(btnColAll, &QPushButton::clicked, this, [this] { SelectAll(grdColDef, true); });
    connect(btnColNone, &QPushButton::clicked, this, [this] { SelectAll(grdColDef, false); });
    connect(btnScan, &QPushButton::clicked, this, [this] { ScanMinMax(); });
    // The activated signal comes from the user's choice only, so the setCurrentIndex calls in
    // SetTableName do not lead back into it.
    connect(cbxTables, &QComboBox::activated, this, [this](int index) { SetTableName(cbxTables->itemText(index)); });
}

TfrLasCurve::~TfrLasCurve() = default;

void TfrLasCurve::setupGrid(TDnStringGrid *grid, const QColor &band)
{
    // The callbacks capture the grid and look up its list at each call, so refilling Params or
    // DataCols needs no new setup. The row is checked against the list because the grid can have a
    // row while the list is empty, as fillColumns leaves it without a definition.
    grid->BandColor = band;
    grid->OnGetText = [this, grid](int column, int row) { return cellText(grid, column, row); };
    grid->OnGetCheck = [this, grid](int row, bool &checked) {
        const TLasColList &list = listOf(grid);
        if (row < 0 || size_t(row) >= list.size())
            return false;
        checked = list[size_t(row)].Include;
        return true;
    };
    grid->OnCanSelect = [this, grid](int, int row) { return row >= firstSelectableRow(grid); };
    grid->installEventFilter(this);
    connect(grid, &TDnStringGrid::cellClicked, this, [this, grid](int row, int column) {
        if (column == 0)
            ToggleRow(grid, row);
    });
}

// Any grid but grdParam gets the column definitions, so grdParam must exist before a callback can
// run.
TLasColList &TfrLasCurve::listOf(const TDnStringGrid *grid) { return grid == grdParam ? Params : DataCols; }

// Works out a cell's text from the variable when it is asked for, so nothing is copied into the
// grid for a section with many columns. An empty text is the answer for rows without a variable
// and for columns that have no source.
QString TfrLasCurve::cellText(const TDnStringGrid *grid, int column, int row) const
{
    const bool params = grid == grdParam;
    const TLasColList &list = params ? Params : DataCols;
    const TLasGridColumns &cols = params ? ParamCols : ColDefCols;
    // Must come before the association test, which takes every column from cols.Assoc on. With
    // associations in columns 6 and 7, a scan puts Min at 8 and Max at 9, and both would otherwise
    // be looked up as associations.
    if (!params && cols.Min >= 0 && (column == cols.Min || column == cols.Min + 1)) {
        if (row < 0 || size_t(row) >= fBounds.size())
            return QString();
        const TLASMinMax &bounds = fBounds[size_t(row)];
        const TLASFormat type = fBoundTypes[size_t(row)];
        if (column == cols.Min)
            return unseen(bounds.Min) ? QString() : bounds.MinAsString(type);
        return unseen(bounds.Max) ? QString() : bounds.MaxAsString(type);
    }
    // A column the view lacks has the index -1 in cols. Turning away columns up to 0 here keeps
    // those entries from matching below.
    if (row < 0 || size_t(row) >= list.size() || !list[size_t(row)].LVar || column <= 0)
        return QString();
    const TLASVar &var = *list[size_t(row)].LVar;
    if (column == cols.Name)
        return var.VarName();
    // Parameters show all parts joined, with a comma when there is no reader. ImportDataSection
    // stores this very text back as the value.
    if (column == cols.Value)
        return params ? var.Values(fReader ? fReader->Delimiter() : QChar(',')) : var.FirstValue();
    if (column == cols.Units)
        return var.Units();
    if (column == cols.Desc)
        return var.Desc();
    // The variable's name is the default field name for parameters and depth-series curves; for
    // other kinds the cell stays blank until a field is picked.
    if (column == cols.Field)
        return params || fCurveFieldNames ? var.VarName() : QString();
    if (cols.Assoc >= 0 && column >= cols.Assoc) {
        const QList<TLASAssoc> &assoc = var.Assoc();
        const int a = column - cols.Assoc;
        return a < assoc.size() ? assoc[a].AssocName() : QString();
    }
    return QString();
}

// Row 0 of the column definitions is the key column, ticked by fillColumns, and the user may not
// untick it. Parameters have no such row.
int TfrLasCurve::firstSelectableRow(const TDnStringGrid *grid) const { return grid == grdColDef ? 1 : 0; }

void TfrLasCurve::refreshGrid(TDnStringGrid *grid) { grid->viewport()->update(); }

bool TfrLasCurve::ToggleRow(TDnStringGrid *grid, int row)
{
    TLasColList &list = listOf(grid);
    if (row < firstSelectableRow(grid) || row < 0 || size_t(row) >= list.size() || !list[size_t(row)].LVar)
        return false;
    list[size_t(row)].Include = !list[size_t(row)].Include;
    refreshGrid(grid);
    return true;
}

void TfrLasCurve::SelectAll(TDnStringGrid *grid, bool include)
{
    TLasColList &list = listOf(grid);
    for (size_t i = 0; i < list.size(); ++i) {
        // Select all may touch the key row, as it only sets the tick; select none must leave it
        // ticked.
        if (list[i].LVar && (include || int(i) >= firstSelectableRow(grid)))
            list[i].Include = include;
    }
    refreshGrid(grid);
}

bool TfrLasCurve::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == grdParam || watched == grdColDef)) {
        auto *grid = static_cast<TDnStringGrid *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        // The key toggles only in the tick column, so it can still be typed in the other cells.
        // Returning true keeps it from the grid, even where ToggleRow refuses the row.
        if (grid->currentColumn() == 0 && IsCheckToggleKey(key)) {
            ToggleRow(grid, grid->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The tab's visibility doubles as the record that the section has parameters: fillParams sets it
// and ImportDataSection goes by it.
bool TfrLasCurve::ParamsShown() const { return pcGrids->isTabVisible(0); }

void TfrLasCurve::SetKinds(const QList<QPair<QString, TWRData>> &kinds)
{
    cbxTables->clear();
    // The kind travels as the item's data, which SetTableName uses to find the entry again.
    for (const auto &kind : kinds)
        cbxTables->addItem(kind.first, int(kind.second));
}

// Resets both grids to their basic columns and records which column shows what, -1 for none.
// Association and Min/Max columns are added behind these later, so this has to run before the
// grids are filled.
void TfrLasCurve::setView(bool showAll)
{
    fShowAll = showAll;
    ParamCols = {};
    ColDefCols = {};
    QStringList params;
    QStringList columns;
    if (showAll) {
        params = {"Select", "Mnemonic", "Value", "Units", "Description", "Data Field Name"};
        ParamCols = {1, 2, 3, 4, 5, -1, -1};
        columns = {"Select", "Mnemonic", "Units", "Code", "Description", "Data Field Name"};
        // The Code column, 3, shows the variable's value, and the units stand before it in column
        // 2; the parameter grid has these two the other way round.
        ColDefCols = {1, 3, 2, 4, 5, -1, -1};
    } else {
        params = {"Select", "Value", "Units", "Description", "Data Field Name"};
        ParamCols = {-1, 1, 2, 3, 4, -1, -1};
        columns = {"Select", "Description", "Data Field Name"};
        // The short view has no units column, so an import from it leaves the units as the file
        // gives them.
        ColDefCols = {-1, -1, -1, 1, 2, -1, -1};
    }
    // The bounds belong to the section scanned before. With Min back at -1, the next scan adds its
    // two columns again.
    fBounds.clear();
    fBoundTypes.clear();
    grdParam->clear();
    grdParam->setColumnCount(int(params.size()));
    grdParam->setHorizontalHeaderLabels(params);
    grdColDef->clear();
    grdColDef->setColumnCount(int(columns.size()));
    grdColDef->setHorizontalHeaderLabels(columns);
}

void TfrLasCurve::addAssocColumns(TDnStringGrid *grid, TLasGridColumns &cols, const TLASSection *section)
{
    if (!fShowAll || !section)
        return;
    int most = 0;
    // The variable with the most associations sets the number of columns: with 0, 2 and 1 there
    // are two, and the others show blanks in what they lack.
    for (int i = 0; i < section->Count(); ++i)
        most = std::max(most, int(section->Items(i)->Assoc().size()));
    if (most == 0)
        return;
    cols.Assoc = grid->columnCount();
    grid->setColumnCount(cols.Assoc + most);
    for (int n = 1; n <= most; ++n)
        grid->SetHeaderText(cols.Assoc + n - 1, QStringLiteral("Assoc %1").arg(n));
}

void TfrLasCurve::fillParams()
{
    Params.clear();
    TLASSection *params = nullptr;
    if (fReader && fSection)
        fReader->FindSection(fSection->Title, fSection->Index, lasParameter, params);
    if (!params || params->Count() == 0) {
        // Without parameters the page is hidden and one entry with no variable stands in for the
        // row; the tests of LVar in the other methods pass over it.
        grdParam->setRowCount(1);
        Params.push_back(TLasCol{});
        pcGrids->setTabVisible(0, false);
        pcGrids->setCurrentIndex(1);
        return;
    }
    pcGrids->setTabVisible(0, true);
    addAssocColumns(grdParam, ParamCols, params);
    // The cells show the variables; only what is typed is kept apart.
    Params.reserve(size_t(params->Count()));
    // Parameters start unticked, and their field names stay empty until the import reads them from
    // the grid.
    for (int i = 0; i < params->Count(); ++i)
        Params.push_back({false, QString(), params->Items(i)});
    grdParam->setRowCount(params->Count());
    // The second row becomes current, or row 0 when there is just one.
    grdParam->setCurrentCell(std::min(1, params->Count() - 1), ParamCols.Field);
    grdParam->FitColumns();
}

void TfrLasCurve::fillColumns()
{
    DataCols.clear();
    TLASSection *definition = fReader ? LASColumnDefinition(*fReader, fSection) : nullptr;
    fCurveFieldNames = IsLASCurveKind(fTable);
    if (!definition || definition->Count() == 0) {
        grdColDef->setRowCount(1);
        return;
    }
    addAssocColumns(grdColDef, ColDefCols, definition);
    // The cells show the variables; the field names are taken from the grid when
    // the section is imported.
    DataCols.reserve(size_t(definition->Count()));
    // Only the key column starts ticked; the user chooses the curves.
    for (int i = 0; i < definition->Count(); ++i)
        DataCols.push_back({i == 0, QString(), definition->Items(i)});
    grdColDef->setRowCount(definition->Count());
    grdColDef->setCurrentCell(std::min(1, definition->Count() - 1), ColDefCols.Field);
    grdColDef->FitColumns();
}

void TfrLasCurve::SetDataSection(TLASSection *section, TLASReader *reader, bool showAll)
{
    fSection = section;
    fReader = reader;
    // The order matters: setView clears the grids and column indexes that fillParams and
    // fillColumns then build on, and both of these read fSection and fReader set above.
    setView(showAll);
    const QString name = section ? section->SectionName() : QString();
    lblSectionName->setText(name.compare(QLatin1String("Log"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("Log/Curve Information")
                                : name);
    fillParams();
    fillColumns();
}

QString TfrLasCurve::TableName() const { return fTable == wrBase ? QString() : WRDataName(fTable); }

void TfrLasCurve::SetTableName(const QString &value)
{
    // Choosing the current kind again changes nothing, so field names already typed or picked are
    // kept.
    if (fTable != wrBase && WRDataName(fTable).compare(value, Qt::CaseInsensitive) == 0)
        return;
    // A text that matches no kind leaves wrBase, which means no kind is chosen and no data rows
    // are imported.
    TWRData kind = wrBase;
    for (int k = wrNote; k <= wrColorTable; ++k) {
        if (WRDataName(TWRData(k)).compare(value, Qt::CaseInsensitive) == 0)
            kind = TWRData(k);
    }
    // applyKind writes to DataCols[1] for a kind with a top and a base, so a section with a single
    // column is refused here and the choice goes back to blank. An empty DataCols may pass, since
    // applyKind returns at once for it.
    if (kind != wrBase && !DataCols.empty() && HasTopAndBase(kind) && DataCols.size() < 2) {
        AskUser(TMsgDlgType::mtWarning, QString(),
                QStringLiteral("The kind \"%1\" needs a top and a base column, but the section \"%2\" has only "
                               "one column.")
                    .arg(WRDataName(kind), fSection ? fSection->SectionName() : QString()),
                mbOK);
        fTable = wrBase;
        cbxTables->setCurrentIndex(cbxTables->findData(int(wrBase)));
        return;
    }
    fTable = kind;
    // findData gives -1 for a kind that SetKinds did not offer; the box then keeps its entry while
    // fTable still takes the kind.
    const int entry = cbxTables->findData(int(kind));
    if (entry >= 0 && cbxTables->currentIndex() != entry)
        cbxTables->setCurrentIndex(entry);
    applyKind();
}

void TfrLasCurve::applyKind()
{
    if (fTable == wrBase || DataCols.empty())
        return;
    const TDataFields &fields = KindFields(fTable);
    // Counts the leading rows whose field the kind fixes: 1 for a lone key, 2 for a top and a
    // base. The reset below starts behind them, so with two keys rows 0 and 1 keep the titles just
    // written.
    size_t keys = 1;
    if (fields.Count() > 0)
        grdColDef->SetCell(ColDefCols.Field, 0, QLatin1String(fields.At(0).Title));
    if (HasTopAndBase(fTable) && fields.Count() > 1) {
        grdColDef->SetCell(ColDefCols.Field, 1, QLatin1String(fields.At(1).Title));
        // The base is needed for each row of such a kind, so its column is ticked along with the
        // top's.
        DataCols[1].Include = true;
        keys = 2;
    }
    // The later rows show their names for a depth-series kind, nothing for another:
    // what was typed there before goes.
    fCurveFieldNames = IsLASCurveKind(fTable);
    grdColDef->ResetCells(ColDefCols.Field, int(keys));
    refreshGrid(grdColDef);
}

void TfrLasCurve::SetupTable(const QString &table)
{
    for (int i = 0; i < cbxTables->count(); ++i) {
        if (!table.isEmpty() && cbxTables->itemText(i).contains(table, Qt::CaseInsensitive)) {
            cbxTables->setCurrentIndex(i);
            break;
        }
    }
    SetTableName(table);
}

void TfrLasCurve::ScanMinMax()
{
    if (!fReader || !fSection || DataCols.empty())
        return;
    // The scan fills a local list, so when it fails the bounds of an earlier scan stay on show
    // unchanged.
    std::vector<TLASMinMax> bounds;
    try {
        fReader->GetMinMaxVals(fSection, chkIgnoreNulls->isChecked(), bounds);
    } catch (...) {
        // A row the reader cannot read (the message names file and line) ends the
        // scan; what the file gives stays for the import to report again.
        const QString message = CaughtExceptionMessage(NoMemoryToReadText(fReader->Filename));
        if (!message.isEmpty())
            ShowErrorMessage(message, 0);
        return;
    }
    // The two columns are added once per view and reused by later scans. In the short view with
    // its three columns, Min becomes 3 and Max 4.
    if (ColDefCols.Min < 0) {
        ColDefCols.Min = grdColDef->columnCount();
        grdColDef->setColumnCount(ColDefCols.Min + 2);
        grdColDef->SetHeaderText(ColDefCols.Min, QStringLiteral("Min"));
        grdColDef->SetHeaderText(ColDefCols.Min + 1, QStringLiteral("Max"));
    }
    // Bounds beyond the grid's rows are cut off. cellText checks a row against fBounds alone and
    // then reads fBoundTypes too, so both must have the same length.
    bounds.resize(std::min(bounds.size(), size_t(grdColDef->rowCount())));
    fBoundTypes.resize(bounds.size());
    for (size_t i = 0; i < bounds.size(); ++i)
        fBoundTypes[i] = i < fReader->DataLine.size() ? fReader->DataLine[i]->ItemType() : lasFloat;
    fBounds = std::move(bounds);
    // A new scan shows its own bounds, not what was typed over the last one's.
    grdColDef->ResetCells(ColDefCols.Min);
    grdColDef->ResetCells(ColDefCols.Min + 1);
    grdColDef->FitColumns();
}

// Moves the grids' texts into the entries, then has the writer import the parameters and after
// them the data. The edits go into the reader's variables themselves, ticked or not, so they
// remain there after the import.
void TfrLasCurve::ImportDataSection(TWRDataModule &, TLASWriter &writer)
{
    if (!fSection || !fReader)
        return;
    for (size_t i = 0; i < Params.size(); ++i) {
        if (TLASVar *var = Params[i].LVar) {
            // The cell shows all parts of the value joined: it replaces them all,
            // or the writer would join the parts after the first on once more.
            var->SetValue(QStringList{grdParam->Cell(ParamCols.Value, int(i))});
            Params[i].FieldName = grdParam->Cell(ParamCols.Field, int(i));
        }
    }
    // For a section titled X the list is X_txt. Passing false means a name the list holds already
    // is made unique instead of replacing its row.
    if (ParamsShown())
        writer.ImportDataParams(fSection->Title + QStringLiteral("_txt"), Params, false);
    // Comes after the parameters, so these are imported even when no kind was chosen for the data.
    if (fTable == wrBase || DataCols.empty())
        return;
    for (size_t i = 0; i < DataCols.size(); ++i) {
        DataCols[i].FieldName = grdColDef->Cell(ColDefCols.Field, int(i));
        // A unit corrected in the full view is the one the curve keeps.
        // Only a changed one is kept apart from the file's line.
        if (ColDefCols.Units >= 0 && DataCols[i].LVar && grdColDef->CellSet(ColDefCols.Units, int(i))) {
            const QString units = grdColDef->Cell(ColDefCols.Units, int(i)).trimmed();
            if (units != DataCols[i].LVar->Units())
                DataCols[i].LVar->SetUnits(units);
        }
    }
    // The writer reads the rows the reader was prepared for, so this has to come directly before
    // it and with the same DataCols, field names already filled in.
    fReader->PrepToExtractData(fSection, DataCols, IsLASCurveKind(fTable));
    writer.ImportDataSection(fTable, DataCols);
}

// Counts the ticked columns without the keys, which are not a choice of their own. With a top and
// a base and five columns, only rows 2 to 4 count; 0 means there is no data to import.
int TfrLasCurve::ColumnsChosen() const
{
    if (fTable == wrBase)
        return 0;
    const size_t keys = HasTopAndBase(fTable) ? 2 : 1;
    int chosen = 0;
    for (size_t i = keys; i < DataCols.size(); ++i)
        chosen += DataCols[i].Include ? 1 : 0;
    return chosen;
}

} // namespace wm

// The entity kinds: the named texts of the borehole header (Edit Text, Edit Note),
// one page per group, one entry a row.
#include "dataeditor/base_grid_model.h"
#include "dataeditor/grid_loaders.h"

#include "data/data_module.h"
#include "data/header_texts.h"
#include "design/ld_base_list.h"
#include "design/ld_header_text.h"
#include "foundation/dn_html_convert.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace wm {

namespace {

// The order column, shown while a page is filled and hidden afterwards.
constexpr int kOrderCol = 2;

// The text a design gives an entry: the first header text (Edit Text) or note
// (Edit Note) item named exactly like it; empty when there is none.
QString designText(const TldBaseList *design, TWRData kind, const QString &name)
{
    if (!design)
        return {};
    const DesignType itemKind = kind == wrText ? ldEdText : ldNote;
    for (const TldBase *item : *design) {
        if (item->EntName == name && item->ldID == itemKind)
            return DesignEntityText(*item);
    }
    return {};
}

// One page being filled by a run of entries of one group.
struct TRun {
    TBaseGridModel *Page = nullptr;
    std::unique_ptr<TBaseGridModel::TUpdate> Update;
    int FirstRow = 0;
    int NextRow = 0;

    // The rows of the run in the order of their order values, the order column
    // hidden, the name column fitted to its names so that none shows cut. A save
    // writes the widths the grid shows, this one included.
    void Finish()
    {
        if (!Page)
            return;
        const int last = NextRow - 1;
        Page->SetRowCount(last + 1);
        Page->SortRows({{kOrderCol, true, true}}, FirstRow, last, false);
        Page->SetColCount(2);
        Page->OptimizeCol(0);
        Page->SetModified(false);
        Update.reset();
        Page = nullptr;
    }
};

} // namespace

void TLoadText::InitializeGrid(TBaseGridModel &grid)
{
    TLoadBase::InitializeGrid(grid);
    grid.SetDefaultColWidth(100);
    grid.SetColCount(3);
    grid.SetColWidths(1, 400);
    grid.EvenColor = QColor(255, 255, 224);
    grid.SetCells(kOrderCol, 0, QStringLiteral("Order"));
    for (int r = TBaseGridModel::FixedRows; r < grid.RowCount(); ++r)
        grid.SetCells(0, r, QStringLiteral("Item %1").arg(r));
    grid.SetModified(false);
}

void TLoadNote::InitializeGrid(TBaseGridModel &grid)
{
    TLoadText::InitializeGrid(grid);
    grid.SetColTypes(1, ctFmtString);
    grid.EvenColor = QColor(234, 255, 234);
}

void TLoadText::FillDataSheet(TBaseDataList &table, TBaseGridModel &)
{
    if (!Sheet)
        throw Exception(QStringLiteral("The header texts cannot be shown: no page was offered for them."));
    EnsureColumnWidths(table, 2);
    std::vector<TEditData *> entries;
    entries.reserve(size_t(table.Count()));
    for (const auto &row : table.Rows()) {
        if (auto *entry = dynamic_cast<TEditData *>(row.get()))
            entries.push_back(entry);
    }
    // By group name, character by character; entries of one group keep their order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TEditData *a, const TEditData *b) { return a->Group < b->Group; });

    const QString kindName = WRDataName(fType);
    TRun run;
    QString runName;
    bool started = false;
    for (TEditData *entry : entries) {
        if (entry->Group.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0)
            entry->Group = kindName;
        if (!started || entry->Group.compare(runName, Qt::CaseInsensitive) != 0) {
            run.Finish();
            started = true;
            runName = entry->Group.isEmpty() ? kindName : entry->Group;
            bool isNew = false;
            run.Page = Sheet(runName, fType, isNew);
            if (!run.Page)
                continue;
            run.Update = std::make_unique<TBaseGridModel::TUpdate>(*run.Page);
            if (isNew) {
                InitializeGrid(*run.Page);
                run.Page->SetColWidths(0, table.Columns[0]);
                run.Page->SetColWidths(1, table.Columns[1]);
                run.NextRow = TBaseGridModel::FixedRows;
            } else {
                run.Page->SetColCount(3);
                run.NextRow = run.Page->RowCount();
            }
            run.FirstRow = run.NextRow;
        }
        if (!run.Page)
            continue;
        TBaseGridModel &page = *run.Page;
        if (run.NextRow >= page.RowCount())
            page.SetRowCount(run.NextRow + 1);
        page.SetCells(0, run.NextRow, entry->FieldName);
        page.SetCells(1, run.NextRow, entry->Text);
        page.SetCells(kOrderCol, run.NextRow, QString::number(entry->Order));
        ++run.NextRow;
    }
    run.Finish();
}

void TLoadText::FillListDataSheet(const QString &caption, TWRDataModule &dataSet, TBaseGridModel &grid,
                                  bool copyData)
{
    TBaseDataList *list = dataSet.AddNewList(QString(), QString(), fType);
    if (!list)
        return;
    EnsureColumnWidths(*list, 2);
    list->Columns[0] = grid.ColWidths(0);
    list->Columns[1] = grid.ColWidths(1);
    // The rows go packed where the table has no row objects: the unit rows of
    // 100,000 curves would otherwise cost a row object and two texts each.
    auto *texts = dynamic_cast<TEditList *>(list);
    if (!texts)
        list->SetCapacity(list->Count() + grid.RowCount());
    const bool unitRows = SameTextAZ(caption, QLatin1String(CurveUnitsGroup));
    for (int r = TBaseGridModel::FixedRows; r < grid.RowCount(); ++r) {
        const QString &name = grid.CellRef(0, r);
        QString text;
        // A curve's unit row is no design's text, whatever its name.
        if (!copyData)
            text = unitRows ? QString() : designText(DesignList, fType, name);
        else if (fType == wrNote)
            text = EscapeUnknownTags(grid.CellRef(1, r));
        else
            text = grid.CellRef(1, r);
        if (texts)
            texts->AppendText(caption, name, text, r);
        else
            list->AddData(std::make_unique<TEditData>(caption, name, text, r));
    }
}

QString DesignEntityText(const TldBase &item)
{
    if (item.ldID == ldEdText) {
        if (const auto *text = dynamic_cast<const TldStaticText *>(&item))
            return text->Text;
    } else if (item.ldID == ldNote) {
        if (const auto *note = dynamic_cast<const TldStaticNote *>(&item))
            return note->Text;
    }
    return {};
}

void TLoadText::TemplateFromDesign(const QString &name, const QString &group, const QString &value,
                                   TWRDataModule &dataSet)
{
    // One table per kind holds the entries of every group.
    auto *list = dynamic_cast<TEditList *>(templateTable(QString(), QString(), dataSet));
    if (list && !list->FindVar(name))
        list->AddData(std::make_unique<TEditData>(group, name, value, 0));
}

} // namespace wm

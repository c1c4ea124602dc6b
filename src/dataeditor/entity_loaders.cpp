// The entity kinds: the named texts of the borehole header (Edit Text, Edit Note),
// one page per group, one entry a row.
#include "dataeditor/base_grid_model.h"
#include "dataeditor/grid_loaders.h"

#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/packed_texts.h"
#include "design/ld_base_list.h"
#include "design/ld_header_text.h"
#include "foundation/dn_html_convert.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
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

bool isDefaultGroup(const QString &group) { return group.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0; }

bool hasDefaultGroup(const TPackedTexts &texts)
{
    for (int g = 0; g < texts.GroupCount(); ++g)
        if (isDefaultGroup(texts.GroupName(g)))
            return true;
    return false;
}

// The rows by group name, character by character, the rows of a group in table
// order: the order row objects are shown in, sorted by their groups.
std::vector<int> rowsByGroup(const TPackedTexts &texts)
{
    const int groups = texts.GroupCount();
    std::vector<int> named(static_cast<size_t>(groups));
    std::iota(named.begin(), named.end(), 0);
    std::sort(named.begin(), named.end(), [&texts](int a, int b) { return texts.GroupName(a) < texts.GroupName(b); });
    std::vector<int> rank(static_cast<size_t>(groups));
    for (int k = 0; k < groups; ++k)
        rank[size_t(named[size_t(k)])] = k;
    std::vector<int> next(size_t(groups) + 1, 0);
    for (int i = 0; i < texts.Count(); ++i)
        ++next[size_t(rank[size_t(texts.GroupOf(i))]) + 1];
    std::partial_sum(next.begin(), next.end(), next.begin());
    std::vector<int> rows(size_t(texts.Count()));
    for (int i = 0; i < texts.Count(); ++i)
        rows[size_t(next[size_t(rank[size_t(texts.GroupOf(i))])]++)] = i;
    return rows;
}

// The pages of the groups filled an entry at a time, the entries coming by group:
// a run of entries whose groups differ only in case goes to one page.
class TGroupPages {
public:
    TGroupPages(TLoadText &loader, const TBaseDataList &table)
        : fLoader(loader), fTable(table), fKindName(WRDataName(loader.Kind()))
    {
    }

    void Add(const QString &group, QStringView field, QStringView text, qint32 order)
    {
        if (!fStarted || group.compare(fRunName, Qt::CaseInsensitive) != 0)
            begin(group);
        if (!fPage)
            return;
        if (fNextRow >= fPage->RowCount())
            fPage->SetRowCount(fNextRow + 1);
        fPage->SetCells(0, fNextRow, field);
        fPage->SetCells(1, fNextRow, text);
        fOrders.push_back(order);
        ++fNextRow;
    }

    // The rows of the run in the order of their order values, the order column
    // hidden, the name column fitted to its names so that none shows cut. A save
    // writes the widths the grid shows, this one included.
    void Finish()
    {
        if (!fPage)
            return;
        const int last = fNextRow - 1;
        fPage->SetRowCount(last + 1);
        // Rows whose orders already rise (those a save wrote) stay where they
        // are; the order texts and their sort are made only for others: 100,000
        // unit rows would take them and a key a row for nothing.
        if (std::adjacent_find(fOrders.begin(), fOrders.end(), std::greater_equal<qint32>()) != fOrders.end()) {
            for (size_t i = 0; i < fOrders.size(); ++i)
                fPage->SetCells(kOrderCol, fFirstRow + int(i), QString::number(fOrders[i]));
            fPage->SortRows({{kOrderCol, true, true}}, fFirstRow, last, false);
        }
        fPage->SetColCount(2);
        fPage->OptimizeCol(0);
        fPage->SetModified(false);
        fUpdate.reset();
        fPage = nullptr;
        fOrders.clear();
    }

private:
    void begin(const QString &group)
    {
        Finish();
        fStarted = true;
        fRunName = group.isEmpty() ? fKindName : group;
        bool isNew = false;
        fPage = fLoader.Sheet(fRunName, fLoader.Kind(), isNew);
        if (!fPage)
            return;
        fUpdate = std::make_unique<TBaseGridModel::TUpdate>(*fPage);
        if (isNew) {
            fLoader.InitializeGrid(*fPage);
            fPage->SetColWidths(0, fTable.Columns[0]);
            fPage->SetColWidths(1, fTable.Columns[1]);
            fNextRow = TBaseGridModel::FixedRows;
        } else {
            fPage->SetColCount(3);
            fNextRow = fPage->RowCount();
        }
        fFirstRow = fNextRow;
    }

    TLoadText &fLoader;
    const TBaseDataList &fTable;
    const QString fKindName;
    QString fRunName;
    bool fStarted = false;
    // The run's page, its update held while it fills, and the run's rows.
    TBaseGridModel *fPage = nullptr;
    std::unique_ptr<TBaseGridModel::TUpdate> fUpdate;
    int fFirstRow = 0;
    int fNextRow = 0;
    std::vector<qint32> fOrders;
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
    TGroupPages pages(*this, table);
    // Packed rows are shown where they lie: the unit rows of 100,000 curves made
    // into row objects would take 16 MB for as long as the editor is open. A
    // "Default" group is renamed in the rows themselves, which takes row objects.
    const auto *edit = dynamic_cast<const TEditList *>(&table);
    if (const TPackedTexts *packed = edit ? edit->PackedTexts() : nullptr; packed && !hasDefaultGroup(*packed)) {
        for (const int i : rowsByGroup(*packed))
            pages.Add(packed->Group(i), packed->Field(i), packed->Text(i), packed->Order(i));
        pages.Finish();
        return;
    }
    std::vector<TEditData *> entries;
    entries.reserve(size_t(table.Count()));
    for (const auto &row : table.Rows()) {
        if (auto *entry = dynamic_cast<TEditData *>(row.get()))
            entries.push_back(entry);
    }
    // By group name, character by character; entries of one group keep their order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TEditData *a, const TEditData *b) { return a->Group < b->Group; });
    for (TEditData *entry : entries) {
        if (isDefaultGroup(entry->Group))
            entry->Group = WRDataName(fType);
        pages.Add(entry->Group, entry->FieldName, entry->Text, entry->Order);
    }
    pages.Finish();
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
        if (texts) {
            texts->AppendText(caption, name, text, r);
            // Room for the page's rows at once once they go packed: rows grown
            // one at a time would keep half as much again as they need.
            if (r == TBaseGridModel::FixedRows)
                if (TPackedTexts *packed = texts->PackedTexts())
                    packed->Reserve(packed->Count() + grid.RowCount() - r - 1);
        } else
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

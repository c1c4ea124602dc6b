/*
 * Turns a borehole data set into editable grid pages and back, with a loader object per table kind
 * doing the cell work in both directions. A load walks the tables of WrData, finds or makes a page
 * for each and fills its grid; a save walks the pages and collects them into a fresh data set. In
 * between, the pages hold the edits, and each grid's OnModified feeds the model's Modified flag. A
 * cancel travels as an exception, so a full load takes its new pages back and a save installs its
 * data set only at the end.
 */
#include "dataeditor/data_editor_model.h"

#include "data/data_file.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/grid_loaders.h"
#include "foundation/compare_az.h"
#include "foundation/folded_name_index.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/job_feedback.h"
#include "foundation/zaruro.h"
#include "platform/clock.h"
#include "platform/format_settings.h"

#include <QFileInfo>
#include <QSet>

#include <set>
#include <vector>

namespace wm {

namespace {

const QString kUntitled = QStringLiteral("untitled");

bool isUntitled(const QString &text) { return text.compare(kUntitled, Qt::CaseInsensitive) == 0; }

// The path with its extension (from the last dot of the file name on) replaced.
QString withExtension(const QString &path, const QString &ext)
{
    // A dot left of the file name belongs to a folder and is not cut: "a.b/well" becomes
    // "a.b/well.ldat8", while "a.b/well.las" becomes "a.b/well.ldat8" too.
    const qsizetype start = FileNameStart(path);
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return (dot >= start && dot >= 0 ? path.left(dot) : path) + ext;
}

void throwIfCancelled(IJobFeedback &feedback)
{
    // A cancel unwinds like a failure, so one catch block in the caller serves both.
    if (feedback.Cancelled())
        throw EZaruroAbort(OperationAbortedText());
}

// A whole data set's loader road, kind by kind through the class table.
std::unique_ptr<TLoadBase> loaderOf(TWRData kind)
{
    // A kind without a loader ends the whole load or save here, so callers use the result
    // unchecked.
    std::unique_ptr<TLoadBase> loader = NewLoader(kind);
    if (!loader)
        throw Exception(QStringLiteral("Unknown Data Type"));
    return loader;
}

} // namespace

// The grids a load fills stay inside one update each until the load ends, so a
// view meets one reset per page rather than one per table: a page of 100,000
// curves would otherwise have its columns laid out again for every curve.
class TLoadUpdates {
public:
    TLoadUpdates() = default;
    TLoadUpdates(const TLoadUpdates &) = delete;
    TLoadUpdates &operator=(const TLoadUpdates &) = delete;
    // Release empties both containers, so running it again after an explicit call does nothing.
    ~TLoadUpdates() { Release(); }

    void Hold(TBaseGridModel &grid)
    {
        // Several tables may share a grid; the set lets only the first of them open the update,
        // which keeps one EndUpdate per BeginUpdate.
        if (fHeld.insert(&grid).second) {
            grid.BeginUpdate();
            fOrder.push_back(&grid);
        }
    }
    // Ends the updates (before any of the grids goes).
    void Release()
    {
        for (TBaseGridModel *grid : fOrder)
            grid->EndUpdate();
        fOrder.clear();
        fHeld.clear();
    }

private:
    std::set<const TBaseGridModel *> fHeld;
    std::vector<TBaseGridModel *> fOrder;
};

int DataKindIcon(TWRData kind)
{
    // Indexed by the kind's ordinal, so the entries must stay in the order of the enum.
    static constexpr std::array<int, WRDataCount> icons = {-1, 29, 27, 5,  8,  80, 2,  79, 15, 19, 88, 12,
                                                           7,  4,  62, 63, 87, 13, 16, 14, 10, 61, 11, 90};
    // The unsigned cast turns a negative ordinal into a huge one, so a single comparison rejects
    // both ends.
    return unsigned(kind) < unsigned(WRDataCount) ? icons[kind] : -1;
}

// ---- Group names ----

QStringList &TGroupNamer::kindList(TWRData kind)
{
    // The list is seeded with the display name, which therefore counts as taken from the start.
    const QString name = WRDataName(kind);
    auto it = fListTypes.find(name);
    if (it == fListTypes.end())
        it = fListTypes.emplace(name, QStringList{name}).first;
    return it->second;
}

void TGroupNamer::CheckGroupName(QString &aGroup, TWRData kind)
{
    const QString name = WRDataName(kind);
    // All "Default" tables of a kind get the same name and so meet on one page.
    if (aGroup.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0) {
        kindList(kind);
        aGroup = name;
        return;
    }
    if (!aGroup.isEmpty())
        return;
    QStringList &taken = kindList(kind);
    QString candidate = name;
    // Since the display name is already taken, the first unnamed group gets a number too: for a
    // display name "X" the results are "X  1", "X  2" and so on, the number padded to three
    // characters. The append below is what moves the next unnamed group on to the next number.
    for (int n = 1; taken.contains(candidate, Qt::CaseInsensitive); ++n)
        candidate = name + QStringLiteral("%1").arg(n, 3);
    taken.append(candidate);
    aGroup = candidate;
}

// ---- The model ----

TDataEditorModel::TDataEditorModel()
{
    // The settings must exist before a model is made. No callback is set yet, so SetDataSource
    // notifies nobody here.
    fHeader[hfStartDepth] = DNA->StartDepth;
    fHeader[hfEndDepth] = DNA->EndDepth;
    SetDataSource(kUntitled);
}

// Defined here because destroying the unique_ptr members needs the full types that the header only
// forward declares.
TDataEditorModel::~TDataEditorModel() = default;

void TDataEditorModel::EditHeaderField(THeaderField field, double value)
{
    fHeader[field] = value;
    SetModifiedFlag(true);
}

QString TDataEditorModel::LastModifiedText() const
{
    QString text = QStringLiteral("Last Modified: ");
    // Only a load turns this on, through fillHeader; a data set built by a save alone leaves the
    // label bare.
    if (!fShowLastMod)
        return text;
    // The kept time fills in while the data set is freed, for example after a cancelled save.
    if (WrData)
        text += DateTimeToStr(DaySerialToDateTime(WrData->LastModified), LocalFormatSettings);
    else if (fKeptLastModified)
        text += DateTimeToStr(DaySerialToDateTime(*fKeptLastModified), LocalFormatSettings);
    return text;
}

void TDataEditorModel::SetModified(bool value)
{
    fModified = value;
    if (!value)
        fBhInfoModified = false;
    if (OnModifiedChanged)
        OnModifiedChanged();
}

void TDataEditorModel::SetModifiedFlag(bool fromHeader)
{
    // Raised before SetModified so that OnModifiedChanged already sees the header mark.
    if (fromHeader)
        fBhInfoModified = true;
    SetModified(true);
}

QString TDataEditorModel::DataSource() const { return isUntitled(fSourceText) ? QString() : fSourceText; }

void TDataEditorModel::SetNewDataSource(const QString &value, const QString &name)
{
    // SetDataSource clears the unwritten mark and its name, so both must be set after it. Its
    // OnCaptionChanged therefore runs while the source still counts as written.
    SetDataSource(value);
    fSourceUnwritten = true;
    fUnwrittenName = name;
}

void TDataEditorModel::SetDataSource(const QString &value)
{
    fSourceUnwritten = false;
    fUnwrittenName.clear();
    if (isUntitled(value)) {
        fSourceText = value;
        fDisplayName = value;
    } else if (const qsizetype dollar = value.indexOf(QLatin1Char('$')); dollar >= 0) {
        // A database borehole keeps its text as given and gets no extension: "proj$BH1" is shown
        // as "BH1", cut at 99 characters.
        fSourceText = value;
        fDisplayName = value.mid(dollar + 1, 99);
    } else {
        fSourceText = withExtension(value, QStringLiteral(".ldat8"));
        // A file spelt ".LDAT8" (or any case) is saved over, not given a twin.
        if (const qsizetype start = FileNameStart(fSourceText); start > 0)
            fSourceText = ExistingSpelling(fSourceText.left(start), fSourceText.mid(start));
        fDisplayName = ExtractFileName(fSourceText);
        // The short name ends at the first dot, not the last: "well.v2.las" is stored as
        // "well.v2.ldat8" but shown as "well". A name that begins with a dot is kept whole.
        const qsizetype dot = fDisplayName.indexOf(QLatin1Char('.'));
        if (dot > 0)
            fDisplayName.truncate(dot);
    }
    if (OnCaptionChanged)
        OnCaptionChanged();
}

QString TDataEditorModel::GetFilename() const
{
    const QString source = DataSource();
    const qsizetype dollar = source.indexOf(QLatin1Char('$'));
    if (dollar < 0)
        return source;
    QString folder = source.left(dollar);
    // Either slash counts as a separator, so "data$BH1" and "data/$BH1" both give
    // "data/BH1.ldat8". An empty folder gets none, as a leading slash would point to the root.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder + source.mid(dollar + 1) + QStringLiteral(".ldat8");
}

int TDataEditorModel::GetSourceKind() const
{
    if (fSourceText.contains(QLatin1Char('$')))
        return 1;
    const QString source = DataSource();
    // An untitled source reads as empty here and gives 2, the same as a file that does not exist
    // yet.
    return !source.isEmpty() && QFileInfo(source).isFile() ? 0 : 2;
}

// ---- Pages ----

TBaseGridModel &TDataEditorModel::AddNewSheet(const QString &aCaption, TWRData kind)
{
    TDataPage page;
    page.Caption = aCaption;
    page.Kind = kind;
    page.Grid = std::make_unique<TBaseGridModel>();
    // The grid lives on the heap behind its unique_ptr, so this reference survives moving the page
    // and any growth of the vector.
    TBaseGridModel &grid = *page.Grid;
    grid.OnModified = [this] { SetModifiedFlag(false); };
    grid.AutoRowAdd = !EditKinds.Contains(kind);
    grid.AutoColAdd = false;
    fPages.push_back(std::move(page));
    // OnModified is already connected, so the mark reaches the model as well; a full LoadEditor
    // clears the model's mark again at its end.
    grid.SetModified(true);
    if (OnPageAdded)
        OnPageAdded(PageCount() - 1);
    return grid;
}

TBaseGridModel &TDataEditorModel::GetGrid(const QString &aCaption, TWRData kind, bool &isNew)
{
    const int index = FindDataPage(aCaption, kind);
    isNew = index < 0;
    return isNew ? AddNewSheet(aCaption, kind) : Grid(index);
}

int TDataEditorModel::FindDataPage(const QString &aCaption, TWRData kind) const
{
    // fLoadFrom is 0 except during a reload. With three old pages it is 3, so a grouped table
    // cannot be added to an old page of the same name that is about to go.
    for (int i = fLoadFrom; i < PageCount(); ++i) {
        const TDataPage &page = fPages[size_t(i)];
        if (page.Kind == kind && page.Caption.compare(aCaption, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TDataEditorModel::RemovePage(int index)
{
    if (index < 0 || index >= PageCount())
        ListIndexError(index);
    if (OnPageRemoving)
        OnPageRemoving(index);
    // The grid is taken out first and destroyed on return, when the page list is already whole
    // again. Its hook is cut so that nothing it does while going can mark the model modified.
    std::unique_ptr<TBaseGridModel> grid = std::move(fPages[size_t(index)].Grid);
    fPages.erase(fPages.begin() + index);
    grid->OnModified = nullptr;
}

void TDataEditorModel::RenamePage(int index, const QString &caption)
{
    fPages.at(size_t(index)).Caption = caption;
    if (OnPageRenamed)
        OnPageRenamed(index);
}

int TDataEditorModel::RenameCurveUnits(const std::vector<std::pair<QString, QString>> &renames)
{
    const int page = FindDataPage(QLatin1String(CurveUnitsGroup), wrText);
    if (page < 0 || renames.empty())
        return 0;
    TBaseGridModel &grid = Grid(page);
    // The first row of each name, as the units are looked up; the names read
    // where they lie, as the page may hold the units of 100,000 curves.
    TFoldedNameIndex first;
    // A grid with fewer rows than the fixed ones would give a negative count, which the cast would
    // turn into a huge size.
    first.Reset(size_t(std::max(grid.RowCount() - TBaseGridModel::FixedRows, 0)));
    const auto rowOf = [&](QStringView name) {
        return first.Find(TFoldedNameIndex::Hash(name),
                          [&](int row) { return SameTextAZ(grid.CellRef(0, row), name); });
    };
    for (int r = TBaseGridModel::FixedRows; r < grid.RowCount(); ++r) {
        const QString name = grid.CellRef(0, r);
        first.Insert(TFoldedNameIndex::Hash(name), r, [&](int row) { return SameTextAZ(grid.CellRef(0, row), name); });
    }
    // Old names are all looked up before a cell changes. Swapping A in row 1 with B in row 2
    // collects the moves (1, B) and (2, A), with both rows in leaving.
    std::vector<std::pair<int, QString>> moves;
    QSet<int> leaving;
    for (const auto &[from, to] : renames) {
        // A rename that changes nothing must not put its row into leaving, or another name could
        // take its place.
        if (SameTextAZ(from, to))
            continue;
        if (const int row = rowOf(from); row >= 0) {
            moves.emplace_back(row, to);
            leaving.insert(row);
        }
    }
    int renamed = 0;
    for (const auto &[row, to] : moves) {
        // Only a row that stays blocks its name. In the swap, B is held by row 2, which is
        // leaving, so row 1 may take it; were row 2 not renamed, the move would be dropped and not
        // counted.
        if (const int held = rowOf(to); held >= 0 && !leaving.contains(held))
            continue;
        grid.SetCells(0, row, to);
        ++renamed;
    }
    if (renamed > 0)
        grid.SetModified(true);
    return renamed;
}

void TDataEditorModel::MovePage(int from, int to)
{
    if (from < 0 || from >= PageCount())
        ListIndexError(from);
    // The target is the place in the finished order: moving 0 to 2 in A B C D gives B C A D. A
    // target beyond either end becomes the nearest valid place.
    to = std::clamp(to, 0, PageCount() - 1);
    if (from == to)
        return;
    TDataPage page = std::move(fPages[size_t(from)]);
    fPages.erase(fPages.begin() + from);
    fPages.insert(fPages.begin() + to, std::move(page));
    if (OnPageMoved)
        OnPageMoved(from, to);
}

void TDataEditorModel::RemoveDataPages(TWRData kind)
{
    // Runs backwards because each removal shifts the pages behind it down by one.
    for (int i = PageCount() - 1; i >= 0; --i) {
        if (fPages[size_t(i)].Kind == kind)
            RemovePage(i);
    }
}

int TDataEditorModel::IndexOfGrid(const TBaseGridModel *grid) const
{
    for (int i = 0; i < PageCount(); ++i) {
        if (fPages[size_t(i)].Grid.get() == grid)
            return i;
    }
    return -1;
}

void TDataEditorModel::GetGroupList(TWRData kind, QStringList *groups, QStringList *columns) const
{
    // Without a groups list nothing is done, even when columns is given.
    if (!groups)
        return;
    // Tells where the names lie. 0 reads column 0 down the rows below the fixed ones; 1 to 3 read
    // the titles in row 0, skipping that many leading columns. With -1 the kind has no such names,
    // and columns is left as the caller passed it.
    int first = -1;
    if (EditKinds.Contains(kind))
        first = 0;
    else if (PointGroupedKinds.Contains(kind))
        first = 1;
    else if (kind == wrInterval || kind == wrIntervalText || kind == wrVerticalText)
        first = 2;
    else if (kind == wrTmInterval)
        first = 3;
    if (columns && first >= 0)
        columns->clear();
    groups->clear();
    for (const TDataPage &page : fPages) {
        if (page.Kind != kind)
            continue;
        groups->append(page.Caption);
        if (!columns || first < 0)
            continue;
        const TBaseGridModel &grid = *page.Grid;
        if (first > 0) {
            for (int c = first; c < grid.ColCount(); ++c)
                columns->append(grid.CellRef(c, 0));
        } else {
            for (int r = TBaseGridModel::FixedRows; r < grid.RowCount(); ++r)
                columns->append(grid.CellRef(0, r));
        }
    }
}

// ---- Conversion ----

void TDataEditorModel::fillHeader()
{
    fHeader[hfStartDepth] = WrData->TopDepth;
    fHeader[hfEndDepth] = WrData->BaseDepth;
    fHeader[hfEasting] = WrData->Easting;
    fHeader[hfNorthing] = WrData->Northing;
    fHeader[hfElevation] = WrData->Elevation;
    fHeader[hfCollar] = WrData->Collar;
    fTitle = WrData->Name;
    fShowLastMod = true;
}

void TDataEditorModel::loadTable(TBaseDataList &table, TGroupNamer &namer, bool markModified, TLoadUpdates &updates,
                                 TDepthTexts &depthTexts)
{
    const TWRData kind = table.TableType();
    std::unique_ptr<TLoadBase> loader = loaderOf(kind);
    if (EditKinds.Contains(kind)) {
        // The cast is unchecked: the class table must give every edit kind a TLoadText. Such a
        // loader asks for its pages by name through Sheet, so the grid passed to it below is only
        // there to satisfy the common signature, and these pages are not held in updates.
        auto *entities = static_cast<TLoadText *>(loader.get());
        entities->Sheet = [this](const QString &name, TWRData sheetKind, bool &isNew) {
            return &GetGrid(name, sheetKind, isNew);
        };
        TBaseGridModel unused;
        entities->FillDataSheet(table, unused);
        return;
    }
    TBaseGridModel *grid = nullptr;
    if (GroupedKinds.Contains(kind)) {
        // The name is rewritten in the table itself, so table and page carry the same group name
        // afterwards.
        namer.CheckGroupName(table.GroupName, kind);
        bool isNew = false;
        grid = &GetGrid(table.GroupName, kind, isNew);
    } else {
        // A table of an ungrouped kind gets a page of its own, even when its name repeats.
        grid = &AddNewSheet(table.TableName, kind);
    }
    // Held before filling, so that further tables added to the same grid fall into the same
    // update.
    updates.Hold(*grid);
    if (auto *grouped = dynamic_cast<TLoadGrouped *>(loader.get()))
        grouped->DepthTexts = &depthTexts;
    loader->FillDataSheet(table, *grid);
    if (markModified)
        grid->SetModified(true);
}

void TDataEditorModel::LoadEditor(IJobFeedback &feedback)
{
    if (!WrData)
        throw Exception(QStringLiteral("There is no data set to show."));
    fillHeader();
    // Pages from this index on belong to this call and are the ones a failure removes.
    const int firstNew = PageCount();
    TGroupNamer namer;
    TLoadUpdates updates;
    TDepthTexts depthTexts;
    const int total = WrData->Count();
    try {
        for (int i = 0; i < total; ++i) {
            throwIfCancelled(feedback);
            // A bundled curve is read from a table made for it alone.
            WrData->ReadTable(i, [&](TBaseDataList &table) {
                feedback.Step(
                    QStringLiteral("Loading %1 \"%2\"").arg(WRDataName(table.TableType()), table.TableName));
                feedback.Progress(i, total);
                TTableRowProgress rows(feedback, i, total);
                loadTable(table, namer, false, updates, depthTexts);
            });
        }
        // A Cancel at the last report is heard too: the load is the step it
        // was pressed in.
        feedback.Progress(total, total);
        throwIfCancelled(feedback);
    } catch (...) {
        // The updates must end first: they hold plain pointers to grids that RemovePage destroys.
        updates.Release();
        // A page half made is worse than none: the pages of this call go again.
        while (PageCount() > firstNew)
            RemovePage(PageCount() - 1);
        throw;
    }
    updates.Release();
    // Adding pages has raised the mark, so it is cleared last, after the updates have ended.
    SetModified(false);
}

void TDataEditorModel::LoadEditor() { LoadEditor(StatusWindowFeedback()); }

void TDataEditorModel::LoadEditor(TWRData kind)
{
    // A missing data set is no error here, unlike in the full load. The header stays untouched,
    // new pages join those already shown, and the updates end when their holder goes out of scope,
    // also on an exception.
    if (!WrData)
        return;
    TGroupNamer namer;
    TLoadUpdates updates;
    TDepthTexts depthTexts;
    for (int i = 0; i < WrData->Count(); ++i) {
        // The kind is asked for first so that tables of other kinds are not read at all.
        if (WrData->KindAt(i) != kind)
            continue;
        WrData->ReadTable(i, [&](TBaseDataList &table) { loadTable(table, namer, true, updates, depthTexts); });
    }
}

void TDataEditorModel::ReloadPages(IJobFeedback &feedback)
{
    const int replaced = PageCount();
    // LoadEditor overwrites these before it reads a table and does not give them back on failure,
    // so they are kept here.
    const std::array<double, HeaderFieldCount> header = fHeader;
    const QString title = fTitle;
    const bool showLastMod = fShowLastMod;
    fLoadFrom = replaced;
    try {
        LoadEditor(feedback);
    } catch (...) {
        // LoadEditor has already removed its own pages by now, so only the look-up start and the
        // header values remain to be restored.
        fLoadFrom = 0;
        fHeader = header;
        fTitle = title;
        fShowLastMod = showLastMod;
        throw;
    }
    fLoadFrom = 0;
    // The old pages are the first ones in the list; going from the last of them to 0 keeps the
    // indices still to be removed valid.
    for (int i = replaced - 1; i >= 0; --i)
        RemovePage(i);
}

void TDataEditorModel::SaveEditor(IJobFeedback &feedback)
{
    FreeDataSet();
    auto data = std::make_unique<TWRDataModule>();
    data->Name = fTitle;
    data->TopDepth = fHeader[hfStartDepth];
    data->BaseDepth = fHeader[hfEndDepth];
    data->Easting = fHeader[hfEasting];
    data->Northing = fHeader[hfNorthing];
    data->Elevation = fHeader[hfElevation];
    data->Collar = fHeader[hfCollar];
    // FreeDataSet has just put the old comments here; with no data set before, they are what
    // SetComments stored.
    data->Comments = fKeptComments;
    data->LastModified = DateTimeToDaySerial(NowLocal());
    // A page of many columns makes a table per column: each is found or added by a
    // hash probe, not by a walk over the tables made so far.
    TDataListIndex index(*data);
    const int total = PageCount();
    for (int i = 0; i < total; ++i) {
        throwIfCancelled(feedback);
        const TDataPage &page = fPages[size_t(i)];
        feedback.Step(QStringLiteral("Saving %1 \"%2\"").arg(WRDataName(page.Kind), page.Caption));
        feedback.Progress(i, total);
        TTableRowProgress rows(feedback, i, total);
        // The last argument asks for the rows as well; BuildTemplateDataSet passes false to get
        // the tables alone.
        loaderOf(page.Kind)->FillListDataSheet(page.Caption, *data, *page.Grid, true);
    }
    feedback.Progress(total, total);
    throwIfCancelled(feedback);
    data->TrimPacked();
    // Only a finished save makes the pages unmodified: a cancelled one leaves
    // every page's edits unsaved for the next save.
    for (const TDataPage &page : fPages)
        page.Grid->SetModified(false);
    // Moving the pointer leaves the data set at its address, so index, made from it above, does
    // not lose its target.
    WrData = std::move(data);
    WrData->UpdateMinMaxDepth();
    // Dropped only after success: a cancelled save needs them for the label and for the next
    // attempt.
    fKeptComments.clear();
    fKeptLastModified.reset();
}

const QString &TDataEditorModel::Comments() const { return WrData ? WrData->Comments : fKeptComments; }

void TDataEditorModel::SetComments(const QString &text)
{
    if (WrData)
        WrData->Comments = text;
    else
        fKeptComments = text;
}

void TDataEditorModel::FreeDataSet()
{
    // After a cancelled save the kept values are the only copy, so a second call must leave them
    // alone.
    if (!WrData)
        return;
    fKeptComments = WrData->Comments;
    fKeptLastModified = WrData->LastModified;
    WrData.reset();
}

void TDataEditorModel::SaveEditor() { SaveEditor(StatusWindowFeedback()); }

std::unique_ptr<TWRDataModule> TDataEditorModel::BuildTemplateDataSet(const TldBaseList *design) const
{
    auto data = std::make_unique<TWRDataModule>();
    // The depths come from the settings, not from the page's header; name, coordinates and
    // comments keep the new data set's defaults. WrData is not touched.
    data->TopDepth = DNA->StartDepth;
    data->BaseDepth = DNA->EndDepth;
    data->LastModified = DateTimeToDaySerial(NowLocal());
    TDataListIndex index(*data);
    for (const TDataPage &page : fPages) {
        std::unique_ptr<TLoadBase> loader = loaderOf(page.Kind);
        // The cast gives null for loaders of other kinds, which take no design.
        if (auto *entities = dynamic_cast<TLoadText *>(loader.get()))
            entities->DesignList = design;
        loader->FillListDataSheet(page.Caption, *data, *page.Grid, false);
    }
    return data;
}

void TDataEditorModel::ClearEditor(bool freeData)
{
    while (PageCount() > 0)
        RemovePage(PageCount() - 1);
    fHeader = {};
    fHeader[hfStartDepth] = DNA->StartDepth;
    fHeader[hfEndDepth] = DNA->EndDepth;
    if (!freeData)
        return;
    // Also ends the unwritten mark that SetNewDataSource may have left.
    SetDataSource(kUntitled);
    fTitle.clear();
    SetModified(false);
    fShowLastMod = false;
    // Reset directly and not through FreeDataSet, which would carry the old comments and time over
    // to the next data set.
    WrData.reset();
    fKeptComments.clear();
    fKeptLastModified.reset();
}

} // namespace wm

#include "dataeditor/grid_loaders.h"

#include "data/base_data_list.h"
#include "data/data_fields.h"
#include "data/data_module.h"
#include "dataeditor/base_grid_model.h"
#include "foundation/job_feedback.h"
#include "foundation/zaruro.h"

#include <algorithm>
#include <array>

namespace wm {

namespace {

// A width list entry the data file did not give.
constexpr qint32 kDefaultWidth = 80;

template <typename Loader>
std::unique_ptr<TLoadBase> make()
{
    return std::make_unique<Loader>();
}

using TLoaderFactory = std::unique_ptr<TLoadBase> (*)();

template <TWRData Kind>
std::unique_ptr<TLoadBase> single()
{
    return std::make_unique<TLoadSingle>(Kind);
}

// The table a loader adds to a template data set: the width entries it starts
// with (80 pixels each), one entry preset wider for the page's long text column,
// and whether the table keeps the design column's group.
struct TTemplateLayout {
    int Widths = 0;
    int PresetEntry = -1;
    qint32 PresetWidth = 0;
    bool KeepsGroup = false;
};

constexpr TTemplateLayout withGroup(int widths, int presetEntry = -1, qint32 presetWidth = 0)
{
    return {widths, presetEntry, presetWidth, true};
}

constexpr TTemplateLayout withoutGroup(int widths, int presetEntry = -1, qint32 presetWidth = 0)
{
    return {widths, presetEntry, presetWidth, false};
}

struct TLoaderEntry {
    TLoaderFactory Make = nullptr;
    TTemplateLayout Template;
};

// By kind, in the kinds' order. Null: wrBase, which no table can have.
constexpr std::array<TLoaderEntry, WRDataCount> kLoaders = {{
    {nullptr, {}},                                   // wrBase
    {make<TLoadNote>, withoutGroup(2, 1, 400)},      // wrNote
    {make<TLoadText>, withoutGroup(2, 1, 400)},      // wrText
    {make<TLoadPoint>, withGroup(2)},                // wrPoint
    {make<TLoadInterval>, withGroup(3)},             // wrInterval
    {make<TLoadTmInterval>, withGroup(4)},           // wrTmInterval
    {single<wrLithology>, withoutGroup(5, 4, 400)},  // wrLithology
    {single<wrWaterLevel>, withoutGroup(4)},         // wrWaterLevel
    {single<wrWellConstruction>, withoutGroup(7)},   // wrWellConstruction
    {make<TLoadIntervalText>, withGroup(3, 2, 400)}, // wrIntervalText
    {single<wrSymbol>, withoutGroup(4)},             // wrSymbol
    {single<wrPtSymbol>, withoutGroup(3, 2, 100)},   // wrPtSymbol
    {make<TLoadPercentage>, withoutGroup(7)},        // wrPercentage
    {single<wrOrientation>, withoutGroup(3)},        // wrOrientation
    {single<wrScales>, withoutGroup(3)},             // wrScales
    {single<wrTadpole>, withoutGroup(5)},            // wrTadpole
    {single<wrFracture>, withoutGroup(6)},           // wrFracture
    {make<TLoadFill>, withGroup(3, 2, 400)},         // wrFill
    {single<wrHorzLine>, withoutGroup(3)},           // wrHorzLine
    {single<wrBitmap>, withoutGroup(2)},             // wrBitmap
    {make<TLoadPointText>, withGroup(2, 1, 240)},    // wrPointText
    {make<TLoadInterbed>, withoutGroup(4)},          // wrInterbed
    {make<TLoadVertText>, withGroup(3, 2, 400)},     // wrVerticalText
    {single<wrColorTable>, withoutGroup(3)},         // wrColorTable
}};

const TLoaderEntry *entryOf(TWRData kind)
{
    if (unsigned(kind) >= unsigned(WRDataCount) || !kLoaders[size_t(kind)].Make)
        return nullptr;
    return &kLoaders[size_t(kind)];
}

} // namespace

namespace {

thread_local TTableRowProgress *currentRowProgress = nullptr;

// Often enough for a smooth gauge and a prompt Cancel, rare enough to cost nothing.
constexpr qint64 kRowsPerReport = 4096;
// Each table's share of the gauge is split this finely.
constexpr int kTableShare = 1000;

} // namespace

TTableRowProgress::TTableRowProgress(IJobFeedback &feedback, int table, int tables)
    : fFeedback(feedback), fTable(table), fTables(std::max(tables, 1)), fOuter(currentRowProgress)
{
    currentRowProgress = this;
}

TTableRowProgress::~TTableRowProgress() { currentRowProgress = fOuter; }

void TTableRowProgress::Report(qint64 done, qint64 total)
{
    TTableRowProgress *const job = currentRowProgress;
    if (!job || done <= 0 || total <= 0 || done % kRowsPerReport != 0)
        return;
    if (job->fFeedback.Cancelled())
        throw EZaruroAbort(OperationAbortedText());
    const qint64 within = std::min(done, total) * kTableShare / total;
    job->fFeedback.Progress(int(qint64(job->fTable) * kTableShare + within), job->fTables * kTableShare);
}

void TTableRowProgress::Ask()
{
    if (const TTableRowProgress *job = currentRowProgress; job && job->fFeedback.Cancelled())
        throw EZaruroAbort(OperationAbortedText());
}

TLoadBase::~TLoadBase() = default;

void TLoadBase::EnsureColumnWidths(TBaseDataList &table, int count)
{
    while (table.Columns.size() < count)
        table.Columns.append(kDefaultWidth);
}

void TLoadBase::InitializeGrid(TBaseGridModel &grid)
{
    const TDataFields &fields = KindFields(fType);
    grid.SetDefaultColWidth(kDefaultWidth);
    grid.SetColCount(fields.Count());
    for (int c = 0; c < fields.Count(); ++c) {
        const TDataField &field = fields.At(c);
        grid.SetCells(c, 0, QString::fromLatin1(field.Title));
        grid.SetColTypes(c, field.ColType);
    }
}

TBaseDataList *TLoadBase::templateTable(const QString &name, const QString &group, TWRDataModule &dataSet) const
{
    TBaseDataList *table = dataSet.AddNewList(name, group, fType);
    const TLoaderEntry *entry = entryOf(fType);
    if (!table || !entry)
        return table;
    const TTemplateLayout &layout = entry->Template;
    EnsureColumnWidths(*table, layout.Widths);
    if (layout.PresetEntry >= 0)
        table->Columns[layout.PresetEntry] = layout.PresetWidth;
    return table;
}

void TLoadBase::TemplateFromDesign(const QString &name, const QString &group, const QString &, TWRDataModule &dataSet)
{
    const TLoaderEntry *entry = entryOf(fType);
    templateTable(name, entry && entry->Template.KeepsGroup ? group : QString(), dataSet);
}

std::unique_ptr<TLoadBase> NewLoader(TWRData kind)
{
    const TLoaderEntry *entry = entryOf(kind);
    return entry ? entry->Make() : nullptr;
}

bool HasLoader(TWRData kind) { return entryOf(kind) != nullptr; }

} // namespace wm

#include "dataeditor/grid_loaders.h"

#include "data/base_data_list.h"
#include "data/data_fields.h"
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

// By kind, in the kinds' order. Null: wrBase, which no table can have.
constexpr std::array<TLoaderFactory, WRDataCount> kLoaders = {
    nullptr,                    // wrBase
    make<TLoadNote>,            // wrNote
    make<TLoadText>,            // wrText
    make<TLoadPoint>,           // wrPoint
    make<TLoadInterval>,        // wrInterval
    make<TLoadTmInterval>,      // wrTmInterval
    single<wrLithology>,        // wrLithology
    single<wrWaterLevel>,       // wrWaterLevel
    single<wrWellConstruction>, // wrWellConstruction
    make<TLoadIntervalText>,    // wrIntervalText
    single<wrSymbol>,           // wrSymbol
    single<wrPtSymbol>,         // wrPtSymbol
    make<TLoadPercentage>,      // wrPercentage
    single<wrOrientation>,      // wrOrientation
    single<wrScales>,           // wrScales
    single<wrTadpole>,          // wrTadpole
    single<wrFracture>,         // wrFracture
    make<TLoadFill>,            // wrFill
    single<wrHorzLine>,         // wrHorzLine
    single<wrBitmap>,           // wrBitmap
    make<TLoadPointText>,       // wrPointText
    make<TLoadInterbed>,        // wrInterbed
    make<TLoadVertText>,        // wrVerticalText
    single<wrColorTable>,       // wrColorTable
};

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

std::unique_ptr<TLoadBase> NewLoader(TWRData kind)
{
    if (unsigned(kind) >= unsigned(WRDataCount) || !kLoaders[size_t(kind)])
        return nullptr;
    return kLoaders[size_t(kind)]();
}

bool HasLoader(TWRData kind) { return unsigned(kind) < unsigned(WRDataCount) && kLoaders[size_t(kind)]; }

} // namespace wm

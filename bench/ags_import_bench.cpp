// Importing a large AGS chemistry group: an ERES-like group of 200,000 rows with 200
// determinand codes over 50 boreholes, mapped as Point Data with the code as the
// column title, so each borehole gets 200 tables. Timed: the group's ImportData,
// after the location table made the data sets and the group was read into its
// block. Reported: rows per second. Then the handover of an import's boreholes
// (50,000 to 1,000,000 data sets) to the wizard's caller.
#include "data/data_module.h"
#include "exchange/ags/ags_import_session.h"
#include "exchange/ags/ags_import_table.h"
#include "exchange/ags/ags_reader.h"
#include "foundation/job_feedback.h"
#include "platform/format_settings.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

constexpr int kHoles = 50;
constexpr int kCodes = 200;
constexpr int kRows = 200'000;

const QStringList &groupLines()
{
    static const QStringList lines = [] {
        QStringList l = {R"("GROUP","LOCA")", R"("HEADING","LOCA_ID","LOCA_NATE","LOCA_NATN")", R"("UNIT","","m","m")",
                         R"("TYPE","ID","2DP","2DP")"};
        for (int h = 0; h < kHoles; ++h)
            l << QStringLiteral(R"("DATA","BH%1","%2","%3")").arg(h, 3, 10, QLatin1Char('0')).arg(400000 + h).arg(280000 + h);
        l << R"("GROUP","ERES")"
          << R"("HEADING","LOCA_ID","SAMP_TOP","SAMP_REF","ERES_CODE","ERES_NAME","ERES_RVAL","ERES_RUNI")"
          << R"("UNIT","","m","","","","","mg/kg")" << R"("TYPE","ID","2DP","X","X","X","X","X")";
        constexpr int perHole = kRows / kHoles;
        for (int r = 0; r < kRows; ++r) {
            const int hole = r / perHole;
            const int sample = (r % perHole) / kCodes;
            const int code = r % kCodes;
            l << QStringLiteral(R"("DATA","BH%1","%2","S%3","C%4-00-1","Determinand %4","%5","mg/kg")")
                     .arg(hole, 3, 10, QLatin1Char('0'))
                     .arg(sample * 0.5, 0, 'f', 2)
                     .arg(sample)
                     .arg(code)
                     .arg((r % 997) * 0.13, 0, 'f', 2);
        }
        return l;
    }();
    return lines;
}

void BM_ImportChemistryGroup(benchmark::State &state)
{
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        wm::TImportControl control;
        auto reader = std::make_unique<wm::TAGS4Reader>();
        reader->OpenFromStringList(groupLines());
        control.Reader = std::move(reader);
        wm::TImportLocTable loc;
        loc.Control = &control;
        loc.SetImportTable(QStringLiteral("LOCA"));
        loc.SetDnTable(QString());
        loc.ImportData(wm::NoJobFeedback());
        wm::TImportTable eres;
        eres.Control = &control;
        eres.SetImportTable(QStringLiteral("ERES"));
        eres.SetDnTable(QStringLiteral("Point Data"));
        eres.FieldMap = {QStringLiteral("Borehole Reference=LOCA_ID"), QStringLiteral("Column Title=ERES_CODE"),
                         QStringLiteral("Depth=SAMP_TOP"), QStringLiteral("Value=ERES_RVAL")};
        state.ResumeTiming();

        eres.ImportData(wm::NoJobFeedback());

        state.PauseTiming();
        rows = 0;
        for (wm::TWRDataModule *dataSet : control.WrDataList) {
            for (int i = 0; i < dataSet->Count(); ++i)
                rows += dataSet->Items(i)->Count();
        }
        benchmark::DoNotOptimize(rows);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.counters["rows/s"] = benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportChemistryGroup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Handing the boreholes of an import over to the wizard's caller: TakeDataSets on
// a session holding that many data sets (made, and freed afterwards, untimed).
void BM_HandOverDataSets(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<wm::TAGSImportSession>();
        wm::TOwnedList<wm::TWRDataModule> &list = session->Control().WrDataList;
        list.Reserve(count);
        for (int i = 0; i < count; ++i)
            list.Add(std::make_unique<wm::TWRDataModule>());
        state.ResumeTiming();

        std::vector<std::unique_ptr<wm::TWRDataModule>> sets = session->TakeDataSets();

        state.PauseTiming();
        benchmark::DoNotOptimize(sets.data());
        if (int(sets.size()) != count)
            state.SkipWithError("not every data set was handed over");
        sets.clear();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["boreholes"] = count;
}
BENCHMARK(BM_HandOverDataSets)->Arg(50'000)->Arg(200'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    wm::InitFormatSettings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

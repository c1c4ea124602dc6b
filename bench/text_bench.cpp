// Number-to-text conversion runs for every cell of a data file and every curve
// sample written; 100,000-sample curves make it a hot path.
#include "foundation/dn_text.h"
#include "platform/format_settings.h"

#include <benchmark/benchmark.h>

static void BM_FloatToStrDecFmt(benchmark::State &state)
{
    wm::InitFormatSettings();
    double v = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(wm::FloatToStrDecFmt(v, 3, wm::USFormatSettings));
        v += 1.237;
    }
}
BENCHMARK(BM_FloatToStrDecFmt);

static void BM_TryStrToFloatClean(benchmark::State &state)
{
    wm::InitFormatSettings();
    const QString text = QStringLiteral("1,234.5678");
    double v = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(wm::TryStrToFloatClean(text, v, wm::USFormatSettings));
}
BENCHMARK(BM_TryStrToFloatClean);

BENCHMARK_MAIN();

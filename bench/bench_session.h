#pragma once
// The session every drawing benchmark runs in: an offscreen Qt application, the
// user's number format, default settings in a temporary folder and a silent
// status window. prepare, when given, finishes the settings and registrations
// before the benchmarks run; finish, when given, runs after them (a summary).
// Without runBenchmarks only prepare runs in the session (a benchmark's helper
// process). Benchmarks of widgets pass QApplication as TApp.
#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "platform/format_settings.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <functional>

namespace wm::bench {

// Peak resident set of the process so far, in bytes.
inline qint64 PeakRssBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

template <class TApp = QGuiApplication>
int RunBenchmarkSession(int argc, char **argv, const std::function<void(const QTemporaryDir &, TDNA &)> &prepare = {},
                        const std::function<void()> &finish = {}, bool runBenchmarks = true)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApp app(argc, argv);
    InitFormatSettings();
    QTemporaryDir dir;
    TDNA settings{QStringList()};
    DNA = &settings;
    CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("bench_log.txt")));
    if (TZaruro *status = StatusWindow())
        status->Suppress = true;
    if (prepare)
        prepare(dir, settings);
    if (runBenchmarks) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    if (finish)
        finish();
    FreeStatusWindow();
    DNA = nullptr;
    return 0;
}

} // namespace wm::bench

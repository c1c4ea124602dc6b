#pragma once
// What the AGS benchmarks share before they run: the user's number format, the
// dictionary's working copy in a folder of the run's own, and Google Benchmark's
// arguments taken.
#include "platform/format_settings.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace wm::bench {

inline void PrepareAgsBenchmarks(int &argc, char **argv, const QTemporaryDir &dir)
{
    InitFormatSettings();
    qputenv("WELMORA_LOCAL_APP_DATA", dir.filePath(QStringLiteral("appdata")).toUtf8());
    benchmark::Initialize(&argc, argv);
}

} // namespace wm::bench

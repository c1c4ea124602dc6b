#pragma once
// The frame every reader harness runs in. Each harness defines FuzzOne; this
// library supplies libFuzzer's entry points, which set up once what the readers
// expect of a running program without windows (the test environment, a status
// window, the class registrations) and give each input fresh settings.
#include <QByteArray>
#include <QString>

namespace wm::fuzz {

// One input through one reader. The readers' own exceptions (std::exception and
// its descendants) are how they refuse a damaged file, so the frame catches
// those; anything else, a crash, a hang or a sanitizer report is a finding.
void FuzzOne(const QByteArray &input);

// The input written to the harness's one scratch file with that suffix (".ldat8",
// ".las", ...); the same path is reused for every input. Its folder is the
// project folder of the fresh settings.
QString InputFile(const QByteArray &input, const QString &suffix);

// The source tree's test fixtures and shipped resources.
QString FixturePath(const QString &name);
QString ResourcePath(const QString &name);

} // namespace wm::fuzz

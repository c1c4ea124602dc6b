#pragma once
// The frame every reader harness runs in. Each harness file makes its harnesses
// known by name (THarness); this library sets up once, in libFuzzer's
// LLVMFuzzerInitialize, what the readers expect of a running program without
// windows (the test environment, a status window, the class registrations), and
// runs each input with fresh settings (RunOne). A program of the fuzz build holds
// one harness (fuzz_entry.cpp); the replay program of the normal build holds them all.
#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace wm::fuzz {

// One input through one reader. The readers' own exceptions (std::exception and
// its descendants) are how they refuse a damaged file, so the frame catches
// those; anything else, a crash, a hang or a sanitizer report is a finding.
using TFuzzOne = void (*)(const QByteArray &input);

// Makes a harness known under its name, the NAME of the program fuzz_NAME and of
// the test fuzz_replay_NAME; a harness file holds one static THarness a harness.
// defaultFlags are libFuzzer flags ("-max_len=4096", blank-separated) that its
// program takes unless its command line sets them otherwise.
struct THarness {
    THarness(const char *name, TFuzzOne fuzzOne, const char *defaultFlags = nullptr);
};

// Names the one harness of a program of the fuzz build (fuzz_entry.cpp), whose
// default flags LLVMFuzzerInitialize adds to the command line.
struct TProgramHarness {
    explicit TProgramHarness(const char *name);
};

// The harness of that name; null when no file linked in made it known.
TFuzzOne FindHarness(const char *name);

// One input through a harness, after LLVMFuzzerInitialize: fresh settings, the
// run log emptied, the readers' refusals caught and their shared libraries freed.
void RunOne(TFuzzOne harness, const std::uint8_t *data, std::size_t size);

// The input written to the harness's one scratch file with that suffix (".ldat8",
// ".las", ...); the same path is reused for every input. Its folder is the
// project folder of the fresh settings.
QString InputFile(const QByteArray &input, const QString &suffix);

// The input as a read-only stream, for the readers that take one.
class TInputStream {
public:
    explicit TInputStream(const QByteArray &input);
    QIODevice &Device() { return fDevice; }

private:
    QByteArray fBytes;
    QBuffer fDevice;
};

// The source tree's test fixtures and shipped resources.
QString FixturePath(const QString &name);
QString ResourcePath(const QString &name);

} // namespace wm::fuzz

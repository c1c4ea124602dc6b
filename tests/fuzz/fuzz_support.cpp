#include "fuzz_support.h"

#include "test_environment.h"

#include "compile/wr_registry.h"
#include "design/ld_registry.h"
#include "foundation/dna.h"
#include "foundation/munsell_colors.h"
#include "foundation/zaruro.h"
#include "platform/screen_metrics.h"
#include "resources/pattern_list.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wm::fuzz {
namespace {

// What lives for the whole run; the temporary folder goes when libFuzzer exits.
struct TFrame {
    QTemporaryDir root{QDir::tempPath() + QStringLiteral("/welmora-fuzz-XXXXXX")};
    QString scratch;
    QString runLog;
    TScreenMetrics metrics;
    QHash<QString, QString> inputFiles;
};
TFrame *frame = nullptr;

// Settings as a fresh program has them, with the libraries a compiled log without
// embedded ones falls back on pointed at small fixtures, so a reader's changes to
// the settings never carry over to the next input.
std::unique_ptr<TDNA> freshSettings()
{
    auto settings = std::make_unique<TDNA>(QStringList());
    settings->PrgData = frame->root.filePath(QStringLiteral("programdata/"));
    settings->TrfData = frame->root.filePath(QStringLiteral("trfdata/"));
    settings->ProjectFolder = frame->scratch;
    settings->CreatePreviews = false;
    settings->SetWrKeyWords(FixturePath(QStringLiteral("compile/three_keys.wrkey")));
    settings->SetWrPatterns(FixturePath(QStringLiteral("compile/two_patterns.DnPat")));
    settings->SetWrSymbols(FixturePath(QStringLiteral("compile/two_symbols.sym")));
    return settings;
}

struct TKnownHarness {
    TFuzzOne FuzzOne = nullptr;
    const char *DefaultFlags = nullptr;
};

// Filled by the static THarness objects, before main.
std::map<std::string, TKnownHarness> &harnesses()
{
    static std::map<std::string, TKnownHarness> known;
    return known;
}

const char *programHarness = nullptr;

// The program harness's default flags after the given arguments, each unless an
// argument already sets that flag; libFuzzer reads its flags after this.
void addDefaultFlags(int *argc, char ***argv)
{
    if (!programHarness)
        return;
    const auto found = harnesses().find(programHarness);
    if (found == harnesses().end() || !found->second.DefaultFlags)
        return;
    static std::vector<std::string> added;
    static std::vector<char *> args;
    args.assign(*argv, *argv + *argc);
    const QStringList flags = QString::fromLatin1(found->second.DefaultFlags).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &flag : flags) {
        const std::string name = flag.section(QLatin1Char('='), 0, 0).toStdString() + "=";
        bool given = false;
        for (int i = 1; i < *argc; ++i)
            given = given || std::string((*argv)[i]).rfind(name, 0) == 0;
        if (!given)
            added.push_back(flag.toStdString());
    }
    for (std::string &flag : added)
        args.push_back(flag.data());
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
}

} // namespace

THarness::THarness(const char *name, TFuzzOne fuzzOne, const char *defaultFlags)
{
    harnesses()[name] = {fuzzOne, defaultFlags};
}

TProgramHarness::TProgramHarness(const char *name) { programHarness = name; }

TFuzzOne FindHarness(const char *name)
{
    const auto found = harnesses().find(name);
    return found == harnesses().end() ? nullptr : found->second.FuzzOne;
}

TInputStream::TInputStream(const QByteArray &input) : fBytes(input), fDevice(&fBytes)
{
    fDevice.open(QIODevice::ReadOnly);
}

QString FixturePath(const QString &name)
{
    return QStringLiteral(WELMORA_SOURCE_DIR "/tests/fixtures/") + name;
}

QString ResourcePath(const QString &name)
{
    return QStringLiteral(WELMORA_SOURCE_DIR "/resources/") + name;
}

QString InputFile(const QByteArray &input, const QString &suffix)
{
    QString &path = frame->inputFiles[suffix];
    if (path.isEmpty())
        path = frame->scratch + QStringLiteral("input") + suffix;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size()) {
        std::fprintf(stderr, "fuzz: cannot write the scratch file %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

} // namespace wm::fuzz

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    using namespace wm;
    static fuzz::TFrame instance;
    fuzz::TFrame *frame = &instance;
    fuzz::frame = frame;
    if (!frame->root.isValid() || !test::PrepareTestFolders(frame->root.path())) {
        std::fprintf(stderr, "fuzz: cannot make the temporary folders\n");
        std::abort();
    }
    frame->scratch = frame->root.filePath(QStringLiteral("project/"));
    frame->runLog = frame->root.filePath(QStringLiteral("run.log"));
    QDir().mkpath(frame->scratch);

    // Pictures and text need the application's platform (offscreen); no widget is
    // made. Qt takes the options it knows out of its arguments, so it gets only the
    // program's name and libFuzzer keeps its own.
    static int appArgc = 1;
    static char *appArgv[] = {(*argv)[0], nullptr};
    fuzz::addDefaultFlags(argc, argv);
    new QGuiApplication(appArgc, appArgv);
    test::InstallTestServices();
    frame->metrics.PixelsPerInch = 96;
    SetScreenMetrics(&frame->metrics);
    CreateStatusWindow(fuzz::ResourcePath(QStringLiteral("Help/dunm.err")), frame->runLog);
    RegisterDesignKinds();
    registerCompiledClasses();
    return 0;
}

// The application is never destroyed, so fontconfig's font caches, which Qt
// fills when a reader measures text, are still held when libFuzzer exits; they are
// no finding.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace wm::fuzz {

void RunOne(TFuzzOne harness, const std::uint8_t *data, std::size_t size)
{
    const std::unique_ptr<TDNA> settings = freshSettings();
    DNA = settings.get();
    // The run log takes every message; it starts empty for each input.
    QFile::remove(frame->runLog);
    // The status window keeps every message until it is cleared, as the program
    // clears it before each job: over a million inputs its lines would fill memory.
    if (TZaruro *status = StatusWindow()) {
        status->Clear();
        status->SetAborted(false);
    }
    try {
        harness(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const std::exception &) {
        // A refusal the reader documents.
    }
    // Libraries a reader made shared are not carried to the next input.
    FreeSystemPatternList();
    FreeMunsell();
    DNA = nullptr;
}

} // namespace wm::fuzz

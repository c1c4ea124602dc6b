#include "test_support.h"

#include "foundation/zaruro.h"
#include "platform/install_folders.h"
#include "platform/registry_store.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace wm::test {

QString FixturePath(const QString &name)
{
    return QStringLiteral(WELMORA_SOURCE_DIR "/tests/fixtures/") + name;
}

QString ResourcePath(const QString &name)
{
    return QStringLiteral(WELMORA_SOURCE_DIR "/resources/") + name;
}

ScopedLocale::ScopedLocale(const QString &name) : saved_(LocalFormatSettings), savedDefault_(QLocale())
{
    InstallLocalFormatSettings(QLocale(name));
}

ScopedLocale::~ScopedLocale()
{
    QLocale::setDefault(savedDefault_);
    LocalFormatSettings = saved_;
}

ScopedScriptedMessages::ScopedScriptedMessages()
    : scripted_(std::make_shared<TScriptedMessages>()), saved_(SetMessageService(scripted_))
{
}

ScopedScriptedMessages::~ScopedScriptedMessages() { SetMessageService(saved_); }

namespace {

class TCancelAtFirstReport final : public IZaruroView {
public:
    explicit TCancelAtFirstReport(std::shared_ptr<bool> pressed) : fPressed(std::move(pressed)) {}
    void Sync() override
    {
        TZaruro *status = StatusWindow();
        if (!*fPressed && status && status->InOperation() && status->Visible()) {
            *fPressed = true;
            status->CancelButtonClick();
        }
    }

private:
    std::shared_ptr<bool> fPressed;
};

} // namespace

ScopedCancelAtFirstReport::ScopedCancelAtFirstReport()
{
    if (TZaruro *status = StatusWindow())
        status->SetView(std::make_unique<TCancelAtFirstReport>(pressed_));
}

ScopedCancelAtFirstReport::~ScopedCancelAtFirstReport()
{
    if (TZaruro *status = StatusWindow())
        status->SetView(nullptr);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(qint64 bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    savedLimit_ = limit.rlim_cur;
    // The signal would end the process; the write is to fail with EFBIG instead.
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(savedLimit_);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, savedHandler_);
}

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// ---- Settings ----------------------------------------------------------------

namespace {

// The files a settings object reads and writes: the program data folder's own
// files (settings, recent lists, libraries) and the registry stores.
QStringList settingsFiles(const QString &folder)
{
    QStringList paths;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        paths << info.absoluteFilePath();
    for (TRegScope scope : {TRegScope::LocalMachine, TRegScope::CurrentUser}) {
        const QString path = QFileInfo(TRegistryStore::DefaultPath(scope)).absoluteFilePath();
        if (!paths.contains(path))
            paths << path;
    }
    return paths;
}

// The settings files as a ScopedSettings found them, put back when it ends, so a
// test that writes a setting leaves nothing behind for the next test of the
// process, whatever their order.
class TSettingsFiles {
public:
    explicit TSettingsFiles(const QString &folder) : folder_(folder)
    {
        for (const QString &path : settingsFiles(folder_)) {
            QFile file(path);
            const bool existed = file.open(QIODevice::ReadOnly);
            files_.push_back({path, existed, existed ? file.readAll() : QByteArray()});
        }
    }
    void Restore() const
    {
        QStringList known;
        for (const TFileState &state : files_) {
            known << state.Path;
            if (!state.Existed)
                QFile::remove(state.Path);
            else if (ReadBytes(state.Path) != state.Bytes)
                WriteBytes(state.Path, state.Bytes);
        }
        for (const QString &path : settingsFiles(folder_))
            if (!known.contains(path))
                QFile::remove(path);
    }

private:
    struct TFileState {
        QString Path;
        bool Existed = false;
        QByteArray Bytes;
    };
    QString folder_;
    std::vector<TFileState> files_;
};

// The files each live ScopedSettings restores.
std::map<const ScopedSettings *, TSettingsFiles> &settingsFilesOf()
{
    static std::map<const ScopedSettings *, TSettingsFiles> files;
    return files;
}

} // namespace

ScopedSettings::ScopedSettings(const TAdjust &adjust)
{
    settingsFilesOf().emplace(this, TSettingsFiles(ProgramDataFolder()));
    settings_ = std::make_unique<TDNA>(QStringList());
    if (adjust)
        adjust(*settings_);
    saved_ = DNA;
    DNA = settings_.get();
}

ScopedSettings::~ScopedSettings()
{
    DNA = saved_;
    settings_.reset();
    const auto found = settingsFilesOf().find(this);
    if (found != settingsFilesOf().end()) {
        found->second.Restore();
        settingsFilesOf().erase(found);
    }
}

void UseFixtureLibraries(TDNA &settings)
{
    settings.SetWrKeyWords(FixturePath(QStringLiteral("compile/three_keys.wrkey")));
    settings.SetWrSymbols(FixturePath(QStringLiteral("compile/two_symbols.sym")));
    settings.SetWrPatterns(FixturePath(QStringLiteral("compile/two_patterns.DnPat")));
}

// ---- Test output ---------------------------------------------------------------

QString TestOutputPath(const QString &name)
{
    QString folder = qEnvironmentVariable("WELMORA_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = QDir::current().filePath(QStringLiteral("test-output"));
    const QString path = QDir(folder).filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

QString SaveReviewPicture(const QImage &picture, const QString &name)
{
    const QString file = TestOutputPath(name);
    return picture.save(file) ? file : QString();
}

QString SaveScreenshot(QWidget *widget, const QString &name)
{
    if (!widget)
        return {};
    const QString file = SaveReviewPicture(widget->grab().toImage(), name + QStringLiteral(".png"));
    if (!file.isEmpty())
        std::printf("screenshot: %s\n", qPrintable(file));
    return file;
}

namespace {
// Counts the tests ended in this process: a driver still polling when the test
// that asked for it has ended (its dialog never came) holds that test's
// captures, which may be gone, and must not reach a later test's dialog.
int gEndedTests = 0;

class TEndOfTest final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override { ++gEndedTests; }
};
} // namespace

void DriveNextModal(std::function<void(QWidget *dialog)> drive, const QString &screenshot, int timeoutMs)
{
    // Polls, because the dialog is made by the code under test after this call
    // returns, and its exec() only then starts the event loop that runs us.
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    auto poll = std::make_shared<std::function<void()>>();
    static const bool listening = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new TEndOfTest);
        return true;
    }();
    (void)listening;
    const int test = gEndedTests;
    *poll = [drive, screenshot, timeoutMs, waited, poll, test] {
        if (test != gEndedTests) {
            *poll = nullptr;
            return;
        }
        QWidget *dialog = QApplication::activeModalWidget();
        // The status window is modal while a job runs: it is no dialog to drive.
        if (dialog && dialog->objectName() == QLatin1String("StatusWindow"))
            dialog = nullptr;
        if (!dialog && waited->elapsed() < timeoutMs) {
            QTimer::singleShot(10, *poll);
            return;
        }
        *poll = nullptr; // breaks the cycle of the shared pointers
        QPointer<QWidget> guard(dialog);
        drive(dialog);
        if (!guard)
            return;
        if (!screenshot.isEmpty() && guard->isVisible())
            SaveScreenshot(guard, screenshot);
        if (guard && guard->isVisible()) {
            if (auto *asDialog = qobject_cast<QDialog *>(guard.data()))
                asDialog->reject();
            else
                guard->close();
        }
    };
    QTimer::singleShot(0, *poll);
}

} // namespace wm::test

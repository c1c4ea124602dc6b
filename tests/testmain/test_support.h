#pragma once
// Fixtures shared by every test executable.
#include "foundation/dna.h"
#include "foundation/message_service.h"
#include "platform/clock.h"
#include "platform/file_saver.h"
#include "platform/format_settings.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>

class QImage;
class QWidget;

#include <functional>
#include <memory>

namespace wm::test {

// The folder of the authored test fixtures (tests/fixtures/).
QString FixturePath(const QString &name);
// The source tree's resources/ folder.
QString ResourcePath(const QString &name);

// Installs a user locale for the lifetime of the object (en_US or de_DE).
class ScopedLocale {
public:
    explicit ScopedLocale(const QString &name);
    ~ScopedLocale();

private:
    TFormatSettings saved_;
    QLocale savedDefault_;
};

// A wall clock that stands still until told to move.
class FakeClock final : public IClock {
public:
    explicit FakeClock(const QDateTime &start) : now_(start) { SetClock(this); }
    ~FakeClock() override { SetClock(nullptr); }
    QDateTime Now() const override { return now_; }
    qint64 TickMs() const override { return tick_; }
    void Set(const QDateTime &t) { tick_ += now_.msecsTo(t); now_ = t; }
    void AdvanceMs(qint64 ms) { now_ = now_.addMSecs(ms); tick_ += ms; }

private:
    QDateTime now_;
    qint64 tick_ = 1000000;
};

// Records every message box for the lifetime of the object.
class ScopedScriptedMessages {
public:
    ScopedScriptedMessages();
    ~ScopedScriptedMessages();
    TScriptedMessages &operator*() { return *scripted_; }
    TScriptedMessages *operator->() { return scripted_.get(); }

private:
    std::shared_ptr<TScriptedMessages> scripted_;
    std::shared_ptr<IMessageService> saved_;
};

// Makes every save fail at one step (of onlyFile when given) for the lifetime of
// the object, so failed saves are tested without folder permissions, which stop
// nobody running as root.
class ScopedSaveFault {
public:
    explicit ScopedSaveFault(TSaveFault fault, const QString &onlyFile = QString())
    {
        SetSaveFaultForTesting(fault, onlyFile);
    }
    ~ScopedSaveFault() { ClearSaveFaultForTesting(); }
    ScopedSaveFault(const ScopedSaveFault &) = delete;
    ScopedSaveFault &operator=(const ScopedSaveFault &) = delete;
    // The saves it failed so far.
    int Hits() const { return SaveFaultHitsForTesting(); }
};

// Presses the status window's Cancel when the next job first shows it, as a user
// does (a Cancel pressed before a job is no part of it). For a status window
// without a view of its own: it is the window's view for the object's lifetime.
class ScopedCancelAtFirstReport {
public:
    ScopedCancelAtFirstReport();
    ~ScopedCancelAtFirstReport();
    ScopedCancelAtFirstReport(const ScopedCancelAtFirstReport &) = delete;
    ScopedCancelAtFirstReport &operator=(const ScopedCancelAtFirstReport &) = delete;
    bool Pressed() const { return *pressed_; }

private:
    std::shared_ptr<bool> pressed_ = std::make_shared<bool>(false);
};

// Lowers the largest file this process may write for the lifetime of the object,
// as a full disk stops a write part-way.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(qint64 bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit &) = delete;
    ScopedFileSizeLimit &operator=(const ScopedFileSizeLimit &) = delete;

private:
    quint64 savedLimit_ = 0;
    void (*savedHandler_)(int) = nullptr;
};

// Reads a whole file as bytes (empty when missing).
QByteArray ReadBytes(const QString &path);
// Writes bytes to a file, creating its folder.
void WriteBytes(const QString &path, const QByteArray &bytes);

// ---- Settings ----------------------------------------------------------------

// A settings object as the global DNA for the lifetime of the object; the one
// before is put back afterwards. The object is read, as a first run reads it,
// from the known folders as they are at construction; adjust sets fields before
// anything can see it.
class ScopedSettings {
public:
    using TAdjust = std::function<void(TDNA &)>;
    explicit ScopedSettings(const TAdjust &adjust = {});
    ~ScopedSettings();
    ScopedSettings(const ScopedSettings &) = delete;
    ScopedSettings &operator=(const ScopedSettings &) = delete;

    TDNA &operator*() const { return *settings_; }
    TDNA *operator->() const { return settings_.get(); }
    TDNA *get() const { return settings_.get(); }

private:
    std::unique_ptr<TDNA> settings_;
    TDNA *saved_ = nullptr;
};

// The small fixture libraries (three keywords, two symbols, two patterns) as the
// settings' library files, so that a log that does not carry its libraries, or
// a compile that does not embed them, loads them from there.
void UseFixtureLibraries(TDNA &settings);

// ---- Test output ---------------------------------------------------------------

// A path under the test-output folder (WELMORA_TEST_OUTPUT) for files to review,
// its folder made.
QString TestOutputPath(const QString &name);

// Saves a rendered picture for review under the test-output folder and returns
// the file's path; empty when it cannot be written.
QString SaveReviewPicture(const QImage &picture, const QString &name);

// Grabs a widget as it is drawn now into "<name>.png" in the test-output folder,
// prints the path and returns it; empty when nothing could be written.
QString SaveScreenshot(QWidget *widget, const QString &name);

// Drives the next modal dialog: once the event loop runs, drive is called with
// the active modal widget other than the status window, modal while a job runs
// (tests send it QtTest events there), the dialog is
// grabbed into "<screenshot>.png" when a name is given, and closed with reject()
// unless drive closed it. With no modal widget within timeoutMs, drive gets
// null. Call it before the code that opens the dialog.
void DriveNextModal(std::function<void(QWidget *dialog)> drive, const QString &screenshot = QString(),
                    int timeoutMs = 5000);

} // namespace wm::test

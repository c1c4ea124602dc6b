#include "app/crash_report.h"
#include "app/main_block.h"
#include "foundation/dna.h"
#include "foundation/message_service.h"
#include "platform/job_gate.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <stdexcept>

namespace wm {
namespace {

class ThrowingWidget final : public QWidget {
public:
    QString message = QStringLiteral("The pump is broken.");

protected:
    void customEvent(QEvent *) override { throw std::runtime_error(message.toStdString()); }
};

int Reports(const QString &path)
{
    return int(QString::fromUtf8(test::ReadBytes(path)).count(QString::fromLatin1(kBugReportHead)));
}

// A bug report file of this test alone, and the settings whose revision it names.
class CrashReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetBugReportPathForTesting(path);
    }
    void TearDown() override { SetBugReportPathForTesting(QString()); }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("logs/bugreport.txt"));
    test::ScopedSettings settings;
};

TEST_F(CrashReports, AnEscapedExceptionShowsTheCrashBoxAndIsReportedOnce)
{
    test::ScopedScriptedMessages scripted;
    scripted->Answers = {TMessageAnswer{mrOk, false, kCrashContinue}};
    ThrowingWidget widget;
    widget.setObjectName(QStringLiteral("pump"));
    QEvent event(QEvent::User);
    EXPECT_FALSE(DeliverGuarded(&widget, &event));
    ASSERT_EQ(scripted->Seen.size(), 1);
    const TMessageRequest &box = scripted->Seen[0];
    EXPECT_EQ(box.Type, TMsgDlgType::mtError);
    EXPECT_EQ(box.Title, QStringLiteral("Welmora"));
    EXPECT_TRUE(box.Text.startsWith(QStringLiteral("An error occurred in the application."))) << box.Text.toStdString();
    EXPECT_EQ(box.CustomButtons, (QStringList{QStringLiteral("show bug report"), QStringLiteral("continue application"),
                                              QStringLiteral("restart application"),
                                              QStringLiteral("close application")}));

    const QString text = QString::fromUtf8(test::ReadBytes(path));
    EXPECT_EQ(Reports(path), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("version date     : ") + settings->GetRevisionStr() +
                              QStringLiteral(" (64 bit)")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("std::runtime_error")));
    EXPECT_TRUE(text.contains(QStringLiteral("The pump is broken.")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"pump\"")));

    // The same failure again adds nothing; another message is another report.
    EXPECT_FALSE(DeliverGuarded(&widget, &event));
    EXPECT_EQ(Reports(path), 1);
    widget.message = QStringLiteral("The valve is stuck.");
    EXPECT_FALSE(DeliverGuarded(&widget, &event));
    EXPECT_EQ(Reports(path), 2);

    // The program goes on: the next event is delivered as usual.
    QEvent polish(QEvent::Polish);
    EXPECT_TRUE(DeliverGuarded(&widget, &polish));
    EXPECT_EQ(scripted->Seen.size(), 3);
}

// The crash box as a box is: its own event loop runs while it is up. Notes
// whether the requests held behind the failed one ran meanwhile.
class TBoxWithLoop final : public IMessageService {
public:
    explicit TBoxWithLoop(const bool &ranBehind) : fRanBehind(ranBehind) {}
    TMessageAnswer Show(const TMessageRequest &) override
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        RanWhileUp = RanWhileUp || fRanBehind;
        return TMessageAnswer{mrOk, false, kCrashContinue};
    }
    int ShowMessageWindow(const TStatusWindowMessage &) override { return mrOk; }
    TFileDialogAnswer ShowFileDialog(const TFileDialogRequest &) override { return {}; }
    bool RanWhileUp = false;

private:
    const bool &fRanBehind;
};

// Lets the gate's held requests run, from inside an event: one that raises
// leaves it.
class TDrainingWidget final : public QWidget {
protected:
    void customEvent(QEvent *) override { QCoreApplication::sendPostedEvents(); }
};

// A held request that raises shows the crash box; the requests held behind it
// run once the box is answered, not behind it.
TEST_F(CrashReports, TheRequestsHeldBehindOneThatRaisedWaitForTheCrashBox)
{
    bool ranBehind = false;
    auto box = std::make_shared<TBoxWithLoop>(ranBehind);
    const std::shared_ptr<IMessageService> saved = SetMessageService(box);
    TDrainingWidget widget;
    BeginJob();
    RunWhenNoJob(&widget, [] { throw std::runtime_error("The held request failed."); });
    RunWhenNoJob(&widget, [&] { ranBehind = true; });
    EndJob();
    QEvent event(QEvent::User);
    EXPECT_FALSE(DeliverGuarded(&widget, &event));
    EXPECT_FALSE(box->RanWhileUp) << "a held request ran behind the crash box";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ranBehind; }, 10000)) << "once answered, the rest runs";
    EXPECT_EQ(Reports(path), 1);
    SetMessageService(saved);
}

// A key or a click the user gives is a command: a request from outside asked
// for while what it started runs waits until it has returned, then runs; other
// events (a polish, a user event) let it run at once.
class TRequestAsking final : public QWidget {
public:
    QEvent::Type Watched = QEvent::None;
    bool RanAtOnce = false;
    int Ran = 0;
    bool event(QEvent *event) override
    {
        if (event->type() == Watched) {
            RunWhenNoJob(this, [this] { ++Ran; });
            RanAtOnce = Ran > 0;
        }
        return QWidget::event(event);
    }
};

TEST(UserCommands, AKeyOrAClickHoldsRequestsUntilItReturns)
{
    TRequestAsking widget;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, {});
    QKeyEvent key(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier);
    QEvent polish(QEvent::Polish);
    QEvent user(QEvent::User);
    const struct {
        const char *Name;
        QEvent *Event;
        bool Command;
    } cases[] = {{"click", &press, true}, {"key", &key, true}, {"polish", &polish, false}, {"user event", &user, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        widget.Ran = 0;
        widget.Watched = c.Event->type();
        DeliverGuarded(&widget, c.Event);
        EXPECT_EQ(widget.RanAtOnce, !c.Command);
        EXPECT_FALSE(CommandRunning());
        EXPECT_TRUE(QTest::qWaitFor([&] { return widget.Ran == 1; }, 10000));
        EXPECT_EQ(HeldRequestCount(), 0);
    }
}

TEST_F(CrashReports, TheFileKeepsTheNewestWholeReportsWithinTheCap)
{
    TCrashReport report;
    report.ExceptionType = QStringLiteral("std::runtime_error");
    report.Place = QStringLiteral("test");
    report.VersionDate = QStringLiteral("Revision 2025.4.29 (64 bit)");
    for (int i = 0; i < 60; ++i) {
        report.Message = QStringLiteral("failure %1 ").arg(i) + QString(3000, QLatin1Char('x'));
        ASSERT_EQ(AddCrashReport(path, report), TReportResult::Added) << i;
        const QByteArray bytes = test::ReadBytes(path);
        ASSERT_LE(bytes.size(), kBugReportCap) << i;
        // Whole reports only: the file starts with a report's first line.
        ASSERT_TRUE(bytes.startsWith(kBugReportHead)) << i;
    }
    const QString text = QString::fromUtf8(test::ReadBytes(path));
    EXPECT_TRUE(text.contains(QStringLiteral("failure 59 ")));
    EXPECT_FALSE(text.contains(QStringLiteral("failure 0 ")));
    EXPECT_GT(Reports(path), 25);

    // One report larger than the cap alone still leaves the file within it.
    report.Message = QString(250000, QLatin1Char('y'));
    ASSERT_EQ(AddCrashReport(path, report), TReportResult::Added);
    EXPECT_LE(test::ReadBytes(path).size(), kBugReportCap);
    EXPECT_EQ(Reports(path), 1);
}

TEST_F(CrashReports, AFailedWriteLeavesTheOldFileWhole)
{
    TCrashReport report;
    report.ExceptionType = QStringLiteral("E");
    report.Message = QStringLiteral("first");
    ASSERT_EQ(AddCrashReport(path, report), TReportResult::Added);
    const QByteArray before = test::ReadBytes(path);
    report.Message = QStringLiteral("second");
    for (TSaveFault fault : {TSaveFault::Open, TSaveFault::Write, TSaveFault::Commit}) {
        test::ScopedSaveFault failing(fault);
        QString error;
        EXPECT_EQ(AddCrashReport(path, report, &error), TReportResult::Failed);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(test::ReadBytes(path), before);
    }
}

TEST_F(CrashReports, CloseApplicationEndsWithANonZeroExitCode)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto crashAndClose = [] {
        test::ScopedScriptedMessages scripted;
        scripted->Answers = {TMessageAnswer{mrOk, false, kCrashClose}};
        ThrowingWidget widget;
        QTimer::singleShot(0, &widget, [&widget] {
            QEvent event(QEvent::User);
            DeliverGuarded(&widget, &event);
        });
        const int code = QCoreApplication::exec();
        std::exit(code);
    };
    EXPECT_EXIT(crashAndClose(), ::testing::ExitedWithCode(kCrashExitCode), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(CrashReports, TerminateWritesAReportBeforeTheProcessEnds)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs the test afresh, with a folder of its own: it is told this
    // one, and the child's own run of this line leaves what it inherited.
    if (qEnvironmentVariableIsEmpty("WELMORA_TEST_BUGREPORT"))
        qputenv("WELMORA_TEST_BUGREPORT", path.toLocal8Bit());
    const auto terminateInFlight = [] {
        SetBugReportPathForTesting(qEnvironmentVariable("WELMORA_TEST_BUGREPORT"));
        InstallTerminateReport();
        try {
            throw std::logic_error("nobody catches this");
        } catch (...) {
            std::terminate();
        }
    };
    EXPECT_DEATH(terminateInFlight(), "");
    GTEST_FLAG_SET(death_test_style, style);
    qunsetenv("WELMORA_TEST_BUGREPORT");
    const QString text = QString::fromUtf8(test::ReadBytes(path));
    EXPECT_EQ(Reports(path), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("nobody catches this")));
    EXPECT_TRUE(text.contains(QStringLiteral("caught in        : std::terminate")));
}

} // namespace
} // namespace wm

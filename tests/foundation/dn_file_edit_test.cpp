#include "foundation/ui/dn_file_edit.h"

#include "platform/job_gate.h"
#include "test_support.h"

#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace wm {
namespace {

class FileEditTest : public ::testing::Test {
protected:
    FileEditTest()
    {
        data = temp.path() + QStringLiteral("/Data");
        QDir().mkpath(data);
        edit.SetInitialDir(data);
    }

    // Types text into the box and leaves it, as a user tabbing on would.
    void typeAndLeave(const QString &text)
    {
        edit.Edit->setText(text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit.Edit, &out);
    }

    QTemporaryDir temp;
    QString data;
    TDNFileEdit edit;
};

TEST_F(FileEditTest, AFileInTheInitialFolderShowsByNameInTheFolderAsSet)
{
    // The folder matches whatever the letter case; Filename keeps the case of the
    // initial folder as it was set.
    edit.SetFilename(temp.path() + QStringLiteral("/data/well1.ldat8"));
    EXPECT_EQ(edit.Edit->text(), QStringLiteral("well1.ldat8"));
    EXPECT_EQ(edit.Filename(), data + QStringLiteral("/well1.ldat8"));

    const QString other = temp.path() + QStringLiteral("/Other/well1.ldat8");
    edit.SetFilename(other);
    EXPECT_EQ(edit.Edit->text(), other);
    EXPECT_EQ(edit.Filename(), other);

    edit.SetFilename(QString());
    EXPECT_TRUE(edit.Edit->text().isEmpty());
    EXPECT_TRUE(edit.Filename().isEmpty());
}

TEST_F(FileEditTest, InitialDirGetsOneTrailingSeparator)
{
    EXPECT_EQ(edit.InitialDir(), data + QLatin1Char('/'));
    edit.SetInitialDir(data + QLatin1Char('/'));
    EXPECT_EQ(edit.InitialDir(), data + QLatin1Char('/'));
    edit.SetInitialDir(QString());
    EXPECT_TRUE(edit.InitialDir().isEmpty());
}

struct ExtCase {
    const char *Name;
    const char *DefaultExt;
    const char *Typed;
    const char *Shown;    // after leaving the box
    const char *FileName; // in the initial folder
};

class FileEditExtensionCases : public FileEditTest, public ::testing::WithParamInterface<ExtCase> {};

TEST_P(FileEditExtensionCases, LeavingTheBoxAndFilenameCompleteTheExtension)
{
    const ExtCase &c = GetParam();
    edit.SetDefaultExt(QString::fromUtf8(c.DefaultExt));
    typeAndLeave(QString::fromUtf8(c.Typed));
    EXPECT_EQ(edit.Edit->text(), QString::fromUtf8(c.Shown)) << c.Name;
    EXPECT_EQ(edit.Filename(), data + QLatin1Char('/') + QString::fromUtf8(c.FileName)) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileEditExtensionCases,
    ::testing::Values(ExtCase{"with its dot", ".las", "log1", "log1.las", "log1.las"},
                      ExtCase{"a name with a dot keeps its text", ".las", "my.file", "my.file", "my.file"},
                      // A default extension without its dot still makes a separate
                      // extension: log1Las would be a file nobody asked for.
                      ExtCase{"without its dot", "Las", "log1", "log1.Las", "log1.Las"},
                      ExtCase{"no default extension", "", "log1", "log1", "log1"}));

TEST_F(FileEditTest, FilenameCompletesAnUnleftTextWithAnUndottedExtension)
{
    edit.SetDefaultExt(QStringLiteral("dbf"));
    edit.Edit->setText(QStringLiteral("wells"));
    EXPECT_EQ(edit.Filename(), data + QStringLiteral("/wells.dbf"));
    // A dot in the folder is no extension of the name.
    const QString dotted = temp.path() + QStringLiteral("/v1.2/wells");
    edit.Edit->setText(dotted);
    EXPECT_EQ(edit.Filename(), dotted + QStringLiteral(".dbf"));
}

// The name is completed when the user leaves the box for another control, not
// when its window loses the focus (to a job's status window, a menu): the text
// a job's window takes the focus from stays as typed.
TEST_F(FileEditTest, OnlyLeavingForAnotherControlCompletesTheName)
{
    edit.SetDefaultExt(QStringLiteral(".las"));
    const struct {
        Qt::FocusReason Reason;
        const char *Shown;
    } cases[] = {{Qt::MouseFocusReason, "log1.las"},     {Qt::BacktabFocusReason, "log1.las"},
                 {Qt::OtherFocusReason, "log1.las"},     {Qt::ActiveWindowFocusReason, "log1"},
                 {Qt::PopupFocusReason, "log1"},         {Qt::MenuBarFocusReason, "log1"}};
    for (const auto &c : cases) {
        edit.Edit->setText(QStringLiteral("log1"));
        QFocusEvent out(QEvent::FocusOut, c.Reason);
        QCoreApplication::sendEvent(edit.Edit, &out);
        EXPECT_EQ(edit.Edit->text(), QString::fromLatin1(c.Shown)) << "focus reason " << int(c.Reason);
    }
}

// A name typed key by key is told once the user has named it, never on the way:
// "run1" completed with the default extension names run1.las, a file beside the
// one the user is typing (run12.las). Each way of naming it tells the whole name
// once; leaving the box after a Return tells nothing more.
TEST_F(FileEditTest, ATypedNameIsToldOnlyOnceTheUserHasNamedIt)
{
    edit.SetDefaultExt(QStringLiteral("las"));
    test::WriteBytes(data + QStringLiteral("/run1.las"), "~V");
    test::WriteBytes(data + QStringLiteral("/run12.las"), "~V");
    const QString named = data + QStringLiteral("/run12.las");
    QStringList told;
    edit.OnChange = [&](TDNFileEdit *sender) { told << sender->Filename(); };
    int keys = 0;
    edit.OnTextChanged = [&](TDNFileEdit *) { ++keys; };
    const auto leave = [&] {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit.Edit, &out);
    };
    const struct {
        const char *Name;
        std::function<void()> Confirm;
    } ways[] = {
        {"Return", [&] { QTest::keyClick(edit.Edit, Qt::Key_Return); }},
        {"Enter", [&] { QTest::keyClick(edit.Edit, Qt::Key_Enter); }},
        {"leaving the box", leave},
        {"Next", [&] { edit.Confirm(); }},
    };
    for (const auto &way : ways) {
        edit.SetFilename(QString());
        told.clear();
        keys = 0;
        QTest::keyClicks(edit.Edit, data + QStringLiteral("/run12"));
        EXPECT_TRUE(told.isEmpty()) << way.Name << ": told while typing: " << told.join('|').toStdString();
        EXPECT_GT(keys, 0) << way.Name;
        EXPECT_TRUE(edit.NamePending()) << way.Name;
        way.Confirm();
        EXPECT_EQ(told, QStringList{named}) << way.Name;
        EXPECT_FALSE(edit.NamePending()) << way.Name;
        leave();
        edit.Confirm();
        EXPECT_EQ(told, QStringList{named}) << way.Name << ": the same name again";
    }
    // Return is the user asking again: the handlers decide whether to read.
    QTest::keyClick(edit.Edit, Qt::Key_Return);
    EXPECT_EQ(told, (QStringList{named, named}));
    // Window focus lost mid-typing (another window, a menu) names nothing.
    told.clear();
    QTest::keyClicks(edit.Edit, QStringLiteral("x"));
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(edit.Edit, &away);
    EXPECT_TRUE(told.isEmpty());
    // A name the program sets is told as a change; the name told last is not.
    const QString shorter = data + QStringLiteral("/run1.las");
    edit.SetFilename(shorter);
    edit.SetFilename(shorter);
    EXPECT_EQ(told, QStringList{shorter});
}

// A name whose read was cancelled or failed stays in the box: Return or Next
// read it again, once; leaving the box (for the dialog's Cancel) does not.
TEST_F(FileEditTest, ANameWhoseReadDidNotGoThroughIsReadAgainOnlyWhenAsked)
{
    const QString named = data + QStringLiteral("/run12.las");
    test::WriteBytes(named, "~V");
    QStringList told;
    edit.OnChange = [&](TDNFileEdit *sender) { told << sender->Filename(); };
    edit.SetFilename(named);
    ASSERT_EQ(told, QStringList{named});
    const auto leave = [&] {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit.Edit, &out);
    };
    const std::function<void()> asks[] = {[&] { QTest::keyClick(edit.Edit, Qt::Key_Return); },
                                          [&] { edit.Confirm(); }};
    for (const auto &ask : asks) {
        told.clear();
        edit.Unread();
        EXPECT_TRUE(edit.NamePending());
        leave();
        EXPECT_TRUE(told.isEmpty());
        ask();
        EXPECT_EQ(told, QStringList{named});
        EXPECT_FALSE(edit.NamePending());
        edit.Confirm();
        EXPECT_EQ(told, QStringList{named}) << "told once";
    }
    edit.SetFilename(QString());
    edit.Unread();
    EXPECT_FALSE(edit.NamePending()) << "an empty box names nothing to read";
}

// A name confirmed in a running job's event run, however often, is told once
// the job has ended, with the name by then: the box's handlers (which read the
// file it names, a job of their own) never run inside the job's step. With no
// job, and in the job's own code (a dialog it shows, as Log Settings before a
// compile), they run at once.
TEST_F(FileEditTest, NamesConfirmedInAJobsEventRunAreToldOnceAfterIt)
{
    QStringList told;
    edit.OnChange = [&](TDNFileEdit *sender) { told << sender->Edit->text(); };
    edit.SetFilename(QStringLiteral("a"));
    EXPECT_EQ(told, QStringList{"a"});

    told.clear();
    BeginJob();
    edit.SetFilename(QStringLiteral("in the job"));
    EXPECT_EQ(told, QStringList{"in the job"});
    told.clear();
    {
        const TJobEventRun run;
        for (const char *text : {"b", "bo", "bor"}) {
            QTest::keyClicks(edit.Edit, QString::fromLatin1(text));
            QTest::keyClick(edit.Edit, Qt::Key_Return);
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('|')).toStdString();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(told.isEmpty()) << "told before the job ended: " << told.join(QLatin1Char('|')).toStdString();
    EndJob();
    const QString last = QStringLiteral("in the jobbbobor");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, QStringList{last});
}

TEST_F(FileEditTest, WithoutTypingOnlyTheButtonIsLeft)
{
    edit.SetAllowTyping(false);
    EXPECT_FALSE(edit.Edit->isEnabled());
    EXPECT_TRUE(edit.Button->isEnabled());
    edit.SetAllowTyping(true);
    EXPECT_TRUE(edit.Edit->isEnabled());
}

TEST_F(FileEditTest, SaveStyleAsksForASaveDialogThatConfirmsAnOverwrite)
{
    edit.SetFilter(QStringLiteral("Text Files (*.txt)"));
    edit.SetDlgStyle(TDlgStyle::dsSave);
    EXPECT_EQ(edit.ButtonGlyph(), QStringLiteral("FILESAVE"));
    // The new save dialog starts afresh: the open dialog's filter and folder stay behind.
    EXPECT_TRUE(edit.Filter().isEmpty());
    EXPECT_TRUE(edit.InitialDir().isEmpty());

    test::ScopedScriptedMessages messages;
    messages->FileAnswers.append({false, QString()});
    edit.Button->click();
    ASSERT_EQ(messages->FileDialogs.size(), 1);
    const TFileDialogRequest &request = messages->FileDialogs.first();
    EXPECT_EQ(request.Title, QStringLiteral("Save File"));
    EXPECT_TRUE(request.SaveDialog);
    EXPECT_TRUE(request.OverwritePrompt);
    EXPECT_FALSE(request.MustExist);

    edit.SetDlgStyle(TDlgStyle::dsOpen);
    EXPECT_EQ(edit.ButtonGlyph(), QStringLiteral("FILEOPEN"));
    messages->FileAnswers.append({false, QString()});
    edit.Browse();
    ASSERT_EQ(messages->FileDialogs.size(), 2);
    EXPECT_EQ(messages->FileDialogs.at(1).Title, QStringLiteral("Open File"));
    EXPECT_FALSE(messages->FileDialogs.at(1).SaveDialog);
    EXPECT_FALSE(messages->FileDialogs.at(1).OverwritePrompt);
    EXPECT_TRUE(messages->FileDialogs.at(1).MustExist);
}

TEST_F(FileEditTest, BrowsingShowsTheChosenFileAndCallsTheEventsInOrder)
{
    QStringList calls;
    edit.OnBeforeDialog = [&](TDNFileEdit *sender, TFileDialogRequest &dialog) {
        EXPECT_EQ(sender, &edit);
        dialog.Title = QStringLiteral("Pick a log");
        calls << QStringLiteral("before");
    };
    // Its handlers read the file chosen: the box names it by then.
    edit.OnDialogExecute = [&](TDNFileEdit *sender) {
        calls << QStringLiteral("execute ") + sender->Filename().section(QLatin1Char('/'), -1);
    };
    edit.OnChange = [&](TDNFileEdit *sender) {
        EXPECT_EQ(sender, &edit);
        calls << QStringLiteral("change");
    };
    test::ScopedScriptedMessages messages;

    // Cancelled: nothing after the dialog.
    messages->FileAnswers.append({false, QString()});
    edit.Browse();
    EXPECT_EQ(calls, QStringList{QStringLiteral("before")});
    EXPECT_EQ(messages->FileDialogs.first().Title, QStringLiteral("Pick a log"));

    calls.clear();
    const QString inside = temp.path() + QStringLiteral("/DATA/a.las");
    messages->FileAnswers.append({true, inside});
    edit.Browse();
    EXPECT_EQ(calls, (QStringList{"before", "change", "execute a.las"}));
    EXPECT_EQ(edit.Edit->text(), QStringLiteral("a.las"));
    EXPECT_TRUE(edit.Edit->alignment() & Qt::AlignLeft);

    const QString outside = temp.path() + QStringLiteral("/elsewhere/b.las");
    messages->FileAnswers.append({true, outside});
    edit.Browse();
    EXPECT_EQ(edit.Edit->text(), outside);
    EXPECT_TRUE(edit.Edit->alignment() & Qt::AlignRight);

    edit.SetRightAlignForFullFilePath(false);
    messages->FileAnswers.append({true, outside});
    QTest::mouseDClick(edit.Edit, Qt::LeftButton);
    EXPECT_EQ(messages->FileDialogs.size(), 4);
    EXPECT_TRUE(edit.Edit->alignment() & Qt::AlignLeft);
}

TEST(FileEditScreenshots, OpenAndSaveStyles)
{
    for (const TDlgStyle style : {TDlgStyle::dsOpen, TDlgStyle::dsSave}) {
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *edit = new TDNFileEdit(&form);
        layout->addWidget(edit);
        edit->SetDlgStyle(style);
        edit->SetInitialDir(QStringLiteral("/home/user/Documents/Welmora"));
        edit->SetFilename(style == TDlgStyle::dsOpen ? QStringLiteral("/home/user/Documents/Welmora/well1.las")
                                                     : QStringLiteral("/srv/exports/raster/well1.png"));
        form.resize(360, form.sizeHint().height());
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_FALSE(test::SaveScreenshot(&form, style == TDlgStyle::dsOpen ? QStringLiteral("file-edit-open")
                                                                             : QStringLiteral("file-edit-save"))
                         .isEmpty());
    }
}

} // namespace
} // namespace wm

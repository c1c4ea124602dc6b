/*
 * Checks which target a help topic opens and how a failure is reported, what SelectFolder asks for
 * and does with the answer, and how TQtMessages shows a request as a real Qt dialog. The first two
 * groups open no window: they read what the shell recorder and the scripted messages noted down.
 * The help tests change the shared HelpURL and recorder and put them back. The Qt tests block
 * inside ShowFileDialog, so their probe has to be queued before that call.
 */
#include "foundation/dn_help.h"

#include "foundation/dna.h"
#include "foundation/ui/qt_messages.h"
#include "platform/shell_service.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace wm {
namespace {

TEST(Help, TopicsOpenUnderTheHelpBase)
{
    struct Case {
        QString base, topic, opened;
    };
    const QString web = QString::fromLatin1(WebHelpBase);
    // A topic that already holds ".htm" is joined to the base as it is, anchor included; a bare
    // name gets ".htm" added, so "data_editor_intro" opens "data_editor_intro.htm".
    const Case cases[] = {
        {web, QStringLiteral("data_editor_intro"), web + QStringLiteral("data_editor_intro.htm")},
        {web, QStringLiteral("log_designer.htm#fonts"), web + QStringLiteral("log_designer.htm#fonts")},
        {QStringLiteral("/opt/welmora/Help/"), QStringLiteral("data_editor_intro"),
         QStringLiteral("/opt/welmora/Help/data_editor_intro.htm")},
        // Only a ".htm" after the first character counts as the page's own.
        {web, QStringLiteral(".htmlish"), web + QStringLiteral(".htmlish.htm")},
    };
    TShellRecorder *shell = ShellRecorder();
    ASSERT_NE(shell, nullptr);
    const QString saved = HelpURL;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topic.toStdString());
        // The recorder keeps adding to its list, so it is emptied for each case; otherwise the
        // count of one would fail from the second case on.
        shell->Requests.clear();
        HelpURL = c.base;
        ShowHelpTopic(c.topic);
        ASSERT_EQ(shell->Requests.size(), 1);
        EXPECT_EQ(shell->Requests.first().Target, c.opened);
    }
    HelpURL = saved;
    shell->Requests.clear();
}

TEST(Help, ATopicThatCannotBeOpenedIsReported)
{
    TShellRecorder *shell = ShellRecorder();
    ASSERT_NE(shell, nullptr);
    test::ScopedScriptedMessages messages;
    const QString saved = HelpURL;
    HelpURL = QString::fromLatin1(WebHelpBase);
    shell->FailCode = 31;
    ShowHelpTopic(QStringLiteral("data_editor_intro"));
    // Everything shared is put back before the checks, because a failing ASSERT leaves the test at
    // once and later tests would meet a failing shell.
    shell->FailCode = 0;
    HelpURL = saved;
    shell->Requests.clear();
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen.first().Title, QStringLiteral("Unable to load "));
}

TEST(SelectFolder, AsksWithTheCaptionAndKeepsTheFolderOnCancel)
{
    test::ScopedScriptedMessages messages;
    QString folder = QStringLiteral("/data/Projects/");
    // A caption of blanks counts as none, so the default title is expected, and the false passed
    // here arrives as AllowNewFolder.
    EXPECT_FALSE(SelectFolder(QStringLiteral("  "), folder, false, true));
    EXPECT_EQ(folder, QStringLiteral("/data/Projects/"));
    ASSERT_EQ(messages->FileDialogs.size(), 1);
    // This refers into the list of requests, so it is read before the second call adds another
    // one.
    const TFileDialogRequest &asked = messages->FileDialogs.first();
    EXPECT_EQ(asked.Title, QStringLiteral("Select Project Data Folder ..."));
    EXPECT_TRUE(asked.SelectFolder);
    EXPECT_FALSE(asked.AllowNewFolder);
    EXPECT_EQ(asked.InitialFolder, QStringLiteral("/data/Projects/"));

    // The scripted answer has no closing slash; SelectFolder adds it, so "/data/Projects/North"
    // comes back as "/data/Projects/North/".
    messages->FileAnswers = {{true, QStringLiteral("/data/Projects/North")}};
    EXPECT_TRUE(SelectFolder(QStringLiteral("Select a Project Folder"), folder, true, true));
    EXPECT_EQ(folder, QStringLiteral("/data/Projects/North/"));
    EXPECT_EQ(messages->FileDialogs.at(1).Title, QStringLiteral("Select a Project Folder"));
    EXPECT_TRUE(messages->FileDialogs.at(1).AllowNewFolder);
}

TEST(SelectFolder, HeadlessRunsCancel)
{
    // No scripted messages are set up here, so nothing answers the dialog and the call has to
    // return false by itself, with the folder untouched.
    QString folder = QStringLiteral("/data/");
    EXPECT_FALSE(SelectFolder(QString(), folder, true, true));
    EXPECT_EQ(folder, QStringLiteral("/data/"));
}

// Runs `act` on the file dialog once it is up.
void whenDialogShown(std::function<void(QFileDialog *)> act)
{
    // The timer fires once an event loop runs, which here is the dialog's own. The callback may
    // refer to the caller's locals because the caller is still waiting in ShowFileDialog.
    QTimer::singleShot(0, [act] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible()) {
                act(dialog);
                return;
            }
        ADD_FAILURE() << "no file dialog shown";
    });
}

TEST(QtFileDialogs, AnOpenDialogCarriesTitleFilterSuffixAndFile)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString file = tmp.filePath(QStringLiteral("Welmora8.DnPat"));
    test::WriteBytes(file, "x");
    TFileDialogRequest request;
    request.Title = QStringLiteral("Select the Pattern File ");
    request.Filter = QStringLiteral("Pattern File (*.DnPat);;All Files (*)");
    request.DefaultExt = QStringLiteral("DnPat");
    request.InitialFolder = tmp.path();
    request.FileName = file;
    QString title, suffix, folder;
    QStringList filters;
    // Starts as the opposite of the expected value, so a probe that did not run cannot pass.
    bool readOnly = true;
    whenDialogShown([&](QFileDialog *dialog) {
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        folder = dialog->directory().absolutePath();
        readOnly = dialog->testOption(QFileDialog::ReadOnly);
        // QFileDialog::accept is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const TFileDialogAnswer answer = TQtMessages().ShowFileDialog(request);
    EXPECT_EQ(title, request.Title);
    EXPECT_EQ(filters, (QStringList{"Pattern File (*.DnPat)", "All Files (*)"}));
    EXPECT_EQ(suffix, QStringLiteral("DnPat"));
    EXPECT_EQ(folder, QDir(tmp.path()).absolutePath());
    EXPECT_FALSE(readOnly);
    EXPECT_TRUE(answer.Accepted);
    EXPECT_EQ(answer.Path, file);
}

TEST(QtFileDialogs, AFolderDialogShowsFoldersOnlyAndWithoutNewFoldersIsReadOnly)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    for (const bool allowNew : {false, true}) {
        SCOPED_TRACE(allowNew);
        TFileDialogRequest request;
        request.SelectFolder = true;
        request.AllowNewFolder = allowNew;
        request.Title = QStringLiteral("Select Project Data Folder ...");
        request.InitialFolder = tmp.path();
        QString title, folder;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        // Starts at the wrong value for both rounds, since !allowNew is expected; the mode above
        // starts wrong for the same reason.
        bool dirsOnly = false, readOnly = allowNew;
        whenDialogShown([&](QFileDialog *dialog) {
            title = dialog->windowTitle();
            mode = dialog->fileMode();
            dirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
            readOnly = dialog->testOption(QFileDialog::ReadOnly);
            folder = dialog->directory().absolutePath();
            dialog->reject();
        });
        const TFileDialogAnswer answer = TQtMessages().ShowFileDialog(request);
        EXPECT_FALSE(answer.Accepted);
        EXPECT_EQ(title, request.Title);
        EXPECT_EQ(mode, QFileDialog::Directory);
        EXPECT_TRUE(dirsOnly);
        EXPECT_EQ(readOnly, !allowNew);
        EXPECT_EQ(folder, QDir(tmp.path()).absolutePath());
    }
}

} // namespace
} // namespace wm

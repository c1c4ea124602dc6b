/*
 * Opens the real folder dialog through SelectFolder and answers it from a timer. WhenBrowserShown
 * has to be called before SelectFolder, because the test gets control back only once the dialog is
 * closed. The queued lambda runs in the dialog's own event loop, copies what it sees into a Seen
 * and then cancels or accepts. The fixture swaps the message service and the main window, both
 * shared by the whole program, and puts the previous ones back.
 */
#include "foundation/dn_help.h"
#include "foundation/ui/page_form.h"
#include "foundation/ui/qt_messages.h"

#include "test_page_shell.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

namespace wm {
namespace {

struct Seen {
    bool shown = false;
    QPoint topLeft;
    bool onTop = false;
    bool ownDialog = false;
    bool dirsOnly = false;
    QString title;
};

// Answers the next folder browser after looking at it; chosen empty cancels.
void WhenBrowserShown(Seen &seen, const QString &chosen)
{
    // A delay of zero fires as soon as an event loop runs, which is the dialog's. seen is captured
    // by reference and must outlive the dialog, while chosen is copied.
    QTimer::singleShot(0, [&seen, chosen] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            seen.shown = true;
            seen.topLeft = dialog->pos();
            seen.onTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            seen.ownDialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
            seen.dirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
            seen.title = dialog->windowTitle();
            test::SaveScreenshot(dialog, QStringLiteral("folder-browser"));
            if (chosen.isEmpty()) {
                dialog->reject();
            } else {
                dialog->setDirectory(chosen);
                dialog->selectFile(chosen);
                // accept is protected in QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(dialog, "accept");
            }
            return;
        }
        // Reached only if no visible QFileDialog was found, for instance because SelectFolder
        // returned without opening one.
        ADD_FAILURE() << "no folder browser shown";
    });
}

class FolderBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = SetMessageService(std::make_shared<TQtMessages>());
        main.setGeometry(100, 200, 900, 600);
        // The setter hands back the previous shell, which TearDown restores before main is
        // destroyed.
        before = SetWr8MainFrm(&main);
    }
    void TearDown() override
    {
        SetWr8MainFrm(before);
        SetMessageService(saved);
    }
    // A main window of known geometry standing in for the program's.
    test::EmptyPageShell main;
    IPageShell *before = nullptr;
    std::shared_ptr<IMessageService> saved;
};

TEST_F(FolderBrowser, SitsOnTopAtTheTopOfTheScreenOverTheMainWindow)
{
    QTemporaryDir tmp;
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    // The dialog is half a screen wide and centred over the main window. With a frame 900 wide at
    // 100 and a screen 800 wide this gives 100 + (900 - 400) / 2 = 350.
    const int expectedLeft = main.frameGeometry().left() + (main.frameGeometry().width() - screenWidth / 2) / 2;
    for (const bool useFileDialog : {false, true}) {
        SCOPED_TRACE(useFileDialog);
        QString folder = tmp.path();
        Seen seen;
        WhenBrowserShown(seen, QString());
        EXPECT_FALSE(SelectFolder(QString(), folder, true, useFileDialog));
        // Without a dialog the fields of seen would still hold their defaults, so the checks below
        // would mean nothing.
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(folder, tmp.path()) << "cancelling keeps the folder";
        EXPECT_EQ(seen.title, QStringLiteral("Select Project Data Folder ..."));
        EXPECT_TRUE(seen.onTop);
        EXPECT_TRUE(seen.dirsOnly);
        // Qt's own dialog unless the file-dialog form is asked for, which is the
        // desktop's where there is one (offscreen there is none, so Qt draws it).
        EXPECT_EQ(seen.ownDialog, !useFileDialog);
        EXPECT_EQ(seen.topLeft, QPoint(expectedLeft, QGuiApplication::primaryScreen()->geometry().top()));
    }
}

TEST_F(FolderBrowser, AcceptingGivesTheFolderWithATrailingSeparator)
{
    QTemporaryDir tmp;
    QDir(tmp.path()).mkdir(QStringLiteral("Quarry"));
    const QString chosen = QDir(tmp.path()).filePath(QStringLiteral("Quarry"));
    QString folder = tmp.path();
    Seen seen;
    WhenBrowserShown(seen, chosen);
    EXPECT_TRUE(SelectFolder(QStringLiteral("Select a Terrafold Project"), folder, true, true));
    EXPECT_EQ(seen.title, QStringLiteral("Select a Terrafold Project"));
    // chosen has no separator at its end; accepting adds one, whereas cancelling gives the folder
    // back exactly as passed.
    EXPECT_EQ(folder, chosen + QLatin1Char('/'));
}

TEST_F(FolderBrowser, WithoutAMainWindowItIsNotMovedToTheTop)
{
    // TearDown still restores the earlier shell, as before was saved in SetUp.
    SetWr8MainFrm(nullptr);
    QTemporaryDir tmp;
    QString folder = tmp.path();
    Seen seen;
    WhenBrowserShown(seen, QString());
    SelectFolder(QString(), folder, true, false);
    ASSERT_TRUE(seen.shown);
    EXPECT_FALSE(seen.onTop);
}

} // namespace
} // namespace wm

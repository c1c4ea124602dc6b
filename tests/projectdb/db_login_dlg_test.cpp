/*
 * Drives the database login dialog without a user, checking what it shows and what it hands back.
 * A handler is queued for the next modal window, and then the login question is asked, which opens
 * the dialog and runs the handler. Installing the dialog makes the question use it; after
 * uninstalling, the question answers no by itself.
 */
#include "projectdb/ui/db_login_dlg.h"

#include "projectdb/db_login.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wm {
namespace {

TEST(DbLoginDialog, OkGivesTheEntriesAndCancelKeepsThem)
{
    InstallDatabaseLoginDialog();
    QString user = QStringLiteral("guest");
    QString password;
    // Must come before Ask, which blocks until the dialog closes. This handler types new entries
    // but does not press OK.
    test::DriveNextModal(
        [](QWidget *modal) {
            auto *dialog = qobject_cast<TDbLoginDlg *>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Database Login"));
            EXPECT_EQ(dialog->lblDatabase->text(), QStringLiteral("Quarry"));
            EXPECT_EQ(dialog->edUser->text(), QStringLiteral("guest"));
            EXPECT_EQ(dialog->edPassword->echoMode(), QLineEdit::Password);
            dialog->edUser->setText(QStringLiteral("geo"));
            dialog->edPassword->setText(QStringLiteral("rock"));
        },
        QStringLiteral("db_login_dialog"));
    // The screenshot is taken after drive; OK is then clicked by a second drive.
    EXPECT_FALSE(MakeDatabaseLoginQuestion()->Ask(QStringLiteral("Quarry"), user, password)) << "closed unanswered";
    // Entries typed but not confirmed must not reach the caller's variables, so the user is still
    // the guest passed in.
    EXPECT_EQ(user, QStringLiteral("guest"));

    test::DriveNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TDbLoginDlg *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->edUser->setText(QStringLiteral("geo"));
        dialog->edPassword->setText(QStringLiteral("rock"));
        dialog->btnOk->click();
    });
    EXPECT_TRUE(MakeDatabaseLoginQuestion()->Ask(QStringLiteral("Quarry"), user, password));
    EXPECT_EQ(user, QStringLiteral("geo"));
    EXPECT_EQ(password, QStringLiteral("rock"));
    UninstallDatabaseLoginDialog();
    EXPECT_FALSE(MakeDatabaseLoginQuestion()->Ask(QStringLiteral("Quarry"), user, password)) << "headless: Cancel";
}

} // namespace
} // namespace wm

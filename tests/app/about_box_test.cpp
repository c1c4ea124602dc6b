/*
 * Tests the boxes the user meets outside the working windows: the About box, message boxes with
 * their own captions, and the crash box. A dialog driver is armed before the call that opens the
 * modal box, and its callback inspects and answers the box while it is up. Flags and lists
 * captured by reference carry the findings back to the test body. Program-wide state, such as the
 * message service, the report hook and the bug report path, is put back before each test ends.
 */
#include "app/crash_report.h"
#include "app/main_block.h"
#include "app/ui/prog_info.h"
#include "app/ui/project_folder.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/dna_startup.h"
#include "foundation/message_service.h"
#include "foundation/ui/edit_text_dialog.h"
#include "foundation/ui/qt_messages.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace wm {
namespace {

TEST(AboutBox, ShowsTheProgramItsRevisionAndTheProjectAndShowsTheDiagnosticReport)
{
    test::ScopedLocale english(QStringLiteral("en_US"));
    // Fixes the program's date, so the revision label checked below does not depend on when the
    // program was built.
    test::ScopedSettings settings([](TDNA &dna) { dna.Executable_Date = DateToDaySerial(QDate(2025, 4, 29)); });
    int reports = 0;
    SetDiagnosticReportHook([&reports] { ++reports; });
    // An ASSERT inside the callback leaves only the callback, so this flag is what tells the test
    // body that the box came up and was of the expected class.
    bool seen = false;
    test::DriveNextModal(
        [&](QWidget *dialog) {
            auto *form = qobject_cast<TProgInfoForm *>(dialog);
            ASSERT_NE(form, nullptr);
            seen = true;
            EXPECT_EQ(form->windowTitle(), QStringLiteral("About"));
            EXPECT_EQ(form->lblProgramName->text(), QStringLiteral("Welmora"));
            EXPECT_EQ(form->lblRevisionDate->text(), QStringLiteral("Last Revised: April 29, 2025 - 64 bit"));
            EXPECT_EQ(form->lblNotice1->text(), CopyrightText(QString::fromLatin1(kProductFirstYear)));
            EXPECT_EQ(form->ProgramIcon->pixmap().size(), QSize(48, 48));
            // A child widget counts as visible only while its window is shown, so these checks
            // have to run inside the callback.
            EXPECT_TRUE(form->lblCompany->isVisible());
            EXPECT_TRUE(form->lblWebSite->isVisible());
            // We have no support address: its label is not shown.
            EXPECT_FALSE(form->lblEmail->isVisible());
            EXPECT_EQ(form->DiagButton->text(), QStringLiteral("&Diagnostic Report"));
            EXPECT_EQ(form->DiagButton->toolTip(), QStringLiteral("Display a diagnostic report."));
            QTest::mouseClick(form->DiagButton, Qt::LeftButton);
            // Shown in the text viewer, not only written like the start switch's.
            EXPECT_EQ(reports, 0);
            // The viewer is a separate top-level window and not a child of the About box, so it is
            // looked for among all the application's windows.
            TEditTextDialog *shown = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *viewer = qobject_cast<TEditTextDialog *>(w); viewer && viewer->isVisible())
                    shown = viewer;
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->windowTitle().contains(QStringLiteral("Diagnostic Report")));
            EXPECT_FALSE(shown->Editor->Lines().isEmpty());
            delete shown;
        },
        QStringLiteral("about"));
    ShowProgInfo();
    EXPECT_TRUE(seen);
    // The hook holds a reference to the local counter and must be gone before the test returns.
    // With none set, running it reports false.
    SetDiagnosticReportHook({});
    EXPECT_FALSE(RunDiagnosticReportHook());
}

TEST(AboutBox, TheRevisionDateFollowsTheUsersLocale)
{
    const int day = DateToDaySerial(QDate(2025, 4, 29));
    {
        test::ScopedLocale english(QStringLiteral("en_US"));
        EXPECT_EQ(RevisedText(day), QStringLiteral("Last Revised: April 29, 2025 - 64 bit"));
        // A day below ten is padded to two digits: the 5th gives "05".
        EXPECT_EQ(RevisedText(DateToDaySerial(QDate(2026, 1, 5))), QStringLiteral("Last Revised: January 05, 2026 - 64 bit"));
    }
    test::ScopedLocale german(QStringLiteral("de_DE"));
    // April is spelled alike in both languages, so only the March date below shows that the month
    // name is translated. The order of month, day and year stays the same.
    EXPECT_EQ(RevisedText(day), QStringLiteral("Last Revised: April 29, 2025 - 64 bit"));
    EXPECT_EQ(RevisedText(DateToDaySerial(QDate(2025, 3, 1))), QStringLiteral("Last Revised: M\u00e4rz 01, 2025 - 64 bit"));
}

// ---- Buttons with captions of their own ------------------------------------------

TEST(CustomButtons, EveryServiceAnswersByIndex)
{
    TMessageRequest request;
    request.Type = TMsgDlgType::mtError;
    request.Text = QStringLiteral("An error occurred in the application.");
    request.CustomButtons = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    // Counted from zero, so 1 is "two".
    request.DefaultButton = 1;

    THeadlessMessages headless;
    EXPECT_EQ(headless.Show(request).ButtonIndex, 1);
    // With no answers queued, the scripted service falls back to the default button; a queued
    // answer's third value overrides it.
    TScriptedMessages scripted;
    EXPECT_EQ(scripted.Show(request).ButtonIndex, 1);
    scripted.Answers = {TMessageAnswer{mrOk, false, 2}};
    EXPECT_EQ(scripted.Show(request).ButtonIndex, 2);

    TQtMessages qt;
    QStringList captions;
    test::DriveNextModal([&](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        ASSERT_NE(box, nullptr);
        // All captions are gathered before any click, because the click ends the box. Their order
        // is compared with the request's afterwards.
        for (QAbstractButton *button : box->buttons())
            captions << button->text();
        for (QAbstractButton *button : box->buttons())
            if (button->text() == QStringLiteral("three"))
                button->click();
    });
    EXPECT_EQ(qt.Show(request).ButtonIndex, 2);
    EXPECT_EQ(captions, request.CustomButtons);
}

// Qt hands events of type QEvent::User and above to customEvent, so sending one throws from inside
// event delivery.
class ThrowingWidget final : public QWidget {
protected:
    void customEvent(QEvent *) override { throw std::runtime_error("The pump is broken."); }
};

TEST(CrashBox, TheQtServiceShowsTheCrashBoxAndContinueGoesOn)
{
    QTemporaryDir dir;
    // The path lies in the temporary folder, which is deleted with dir, so it is replaced at the
    // end of the test.
    SetBugReportPathForTesting(dir.filePath(QStringLiteral("bugreport.txt")));
    // The Qt service is needed for a real box to appear. The earlier service is put back by hand,
    // which a failed ASSERT in the callback does not skip.
    const std::shared_ptr<IMessageService> saved = SetMessageService(std::make_shared<TQtMessages>());
    bool clicked = false;
    test::DriveNextModal(
        [&](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->text().contains(QStringLiteral("Welmora")));
            EXPECT_TRUE(box->informativeText().startsWith(QStringLiteral("An error occurred in the application.")));
            // The picture shows the box as the user meets it.
            test::SaveScreenshot(box, QStringLiteral("crash-box"));
            for (QAbstractButton *button : box->buttons())
                if (button->text() == QStringLiteral("continue application")) {
                    button->click();
                    clicked = true;
                }
        });
    ThrowingWidget widget;
    QEvent event(QEvent::User);
    // The exception must not leave this call: it is caught, the crash box runs, and false comes
    // back once the box is answered.
    EXPECT_FALSE(DeliverGuarded(&widget, &event));
    EXPECT_TRUE(clicked);
    // Continuing must not leave a restart request behind.
    EXPECT_FALSE(TakeRestartRequest());
    SetMessageService(saved);
    SetBugReportPathForTesting(QString());
}

} // namespace
} // namespace wm

/*
 * Drives the choose-pattern dialog through the question object that callers ask. Installing the
 * question makes MakeChoosePatternQuestion return one that opens the form, and a driver set up
 * beforehand works that form while Ask waits for it. Once uninstalled, the same factory call still
 * gives a question, but one that answers from the request's Unattended value with no dialog.
 */
#include "projectdb/ui/choose_pattern_question.h"

#include "projectdb/type_tables.h"
#include "resources/ui/choose_pattern_form.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace wm {
namespace {

TEST(ChoosePatternQuestion, TheDialogShowsBothFillsAndAnswersWithItsButtons)
{
    InstallChoosePatternQuestion();
    TChoosePatternRequest request;
    request.Caption = QStringLiteral("Choose which value to use for: \"Lithology\"");
    request.Keyword = QStringLiteral("Sand");
    request.Upper = MakePatternRec(5, 2.0, 65535, 0, 1);
    request.Lower = MakePatternRec(4, 3.0, 16777215, 255, 1);
    request.LowerCaption = QStringLiteral("Use Current Welmora value");
    const std::unique_ptr<IChoosePatternQuestion> question = MakeChoosePatternQuestion();

    test::DriveNextModal(
        [](QWidget *modal) {
            auto *form = qobject_cast<TfrmChoosePattern *>(modal);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->pnlTitle->text(), QStringLiteral("Choose which value to use for: \"Lithology\""));
            EXPECT_TRUE(form->pnlKeyword->text().contains(QStringLiteral("\"Sand\"")));
            EXPECT_EQ(form->btnCurrent->text(), QStringLiteral("Use Current Database Value"));
            EXPECT_EQ(form->btnImported->text(), QStringLiteral("Use Current Welmora value"));
            EXPECT_FALSE(form->pnlButton->isVisible()) << "no Cancel";
            // Ticked without pressing a button, so the outcome has to stay Closed whatever the box
            // says.
            form->cbForAll->setChecked(true);
        },
        QStringLiteral("choose_pattern_question"));
    TChoosePatternAnswer answer = question->Ask(request);
    EXPECT_EQ(answer.Outcome, TChoosePatternOutcome::Closed) << "closed without a choice";

    struct Case {
        bool upper;
        TChoosePatternOutcome outcome;
    } cases[] = {{true, TChoosePatternOutcome::Upper}, {false, TChoosePatternOutcome::Lower}};
    // btnCurrent stands for the request's Upper fill and btnImported for Lower. Each Ask needs its
    // own driver, since one serves a single modal.
    for (const Case &c : cases) {
        test::DriveNextModal([&](QWidget *modal) {
            auto *form = qobject_cast<TfrmChoosePattern *>(modal);
            ASSERT_NE(form, nullptr);
            form->cbForAll->setChecked(true);
            (c.upper ? form->btnCurrent : form->btnImported)->click();
        });
        answer = question->Ask(request);
        EXPECT_EQ(answer.Outcome, c.outcome);
        EXPECT_TRUE(answer.ForAll);
    }
    UninstallChoosePatternQuestion();
    // With no dialog to supply a choice, the answer must repeat this value.
    request.Unattended = TChoosePatternOutcome::Upper;
    EXPECT_EQ(MakeChoosePatternQuestion()->Ask(request).Outcome, TChoosePatternOutcome::Upper) << "headless";
}

} // namespace
} // namespace wm

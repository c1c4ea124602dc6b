// The routines the property dialogs share: placing a dialog beside its item,
// focusing a failed entry, and greying a group box.
#include "design/ui/ld_dialog_routines.h"

#include "platform/screen_metrics.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

namespace wm {
namespace {

// Checks where a dialog is placed beside an item, and, in the tests without this fixture, how
// entries take the focus and a group box is greyed. For the placing tests the fixture puts in
// screen metrics of its own, so the expected positions do not depend on the real screen. SetUp
// must install them before a dialog is placed, and TearDown takes them out again. The fixture
// shows neither widget, since only the dialog's position is compared.
class PlaceDialogBesideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetScreenMetrics(&metrics);
        item.resize(100, 40); // half its width: 50
        dlg.resize(400, 300);
        dlg.move(7, 9);
    }
    // The metrics were handed over by address and belong to the fixture, so the pointer is reset
    // before they are destroyed.
    void TearDown() override { SetScreenMetrics(nullptr); }

    TScreenMetrics metrics{1920, 1080, 96}; // half an inch: 48
    QWidget item;
    QDialog dlg;
};

TEST_F(PlaceDialogBesideTest, GoesRightOfTheCursorWhenItFitsElseLeftElseOnlyTheTopChanges)
{
    // The top centres the dialog on the screen, (1080 - 300) / 2 = 390, whatever the height of the
    // cursor.
    const int top = (1080 - 300) / 2;
    struct Case {
        int cursorX;
        int dialogWidth;
        QPoint expected;
    } cases[] = {
        {200, 400, {200 + 50 + 48, top}},          // room on the right
        {1421, 400, {1421 + 50 + 48, top}},        // 1421 + 50 + 400 + 48 = 1919 < 1920
        {1422, 400, {1422 - 400 - 48, top}},       // one more and it goes left
        {1700, 400, {1700 - 400 - 48, top}},       // near the right edge
        {960, 1800, {7, (1080 - 300) / 2}},        // no room either side: left stays
        {499, 400, {499 + 50 + 48, top}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cursorX);
        dlg.resize(c.dialogWidth, 300);
        // Every pass starts from the same place, because the case with no room on either side
        // expects the left of 7 to be kept.
        dlg.move(7, 9);
        PlaceDialogBeside(&item, &dlg, QPoint(c.cursorX, 500));
        EXPECT_EQ(dlg.pos(), c.expected);
    }
}

TEST_F(PlaceDialogBesideTest, UsesTheMouseCursorPosition)
{
    QCursor::setPos(1700, 200);
    if (QCursor::pos() != QPoint(1700, 200))
        GTEST_SKIP() << "this platform does not move the cursor";
    PlaceDialogBeside(&item, &dlg);
    EXPECT_EQ(dlg.pos(), QPoint(1700 - 400 - 48, 390));
}

TEST(DialogFocusTest, FocusEditAndComboSelectTheWholeTextAndTakeTheFocus)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *other = new QLineEdit(QStringLiteral("x"), &form);
    auto *edit = new QLineEdit(QStringLiteral("12.5 ft"), &form);
    auto *spin = new QSpinBox(&form);
    spin->setValue(42);
    auto *combo = new QComboBox(&form);
    // A combo box has a line edit only when it is editable, and the check of the selected text
    // below needs one.
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("Default"));
    for (QWidget *w : {static_cast<QWidget *>(other), static_cast<QWidget *>(edit), static_cast<QWidget *>(spin),
                       static_cast<QWidget *>(combo)})
        layout->addWidget(w);
    form.show();
    QApplication::setActiveWindow(&form);
    // A widget has the focus only in an active window, so the checks cannot begin before the form
    // is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The focus starts on an entry that is not tested, so each hasFocus below shows that the
    // routine moved it.
    other->setFocus();

    FocusEdit(edit);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12.5 ft"));

    FocusEdit(spin);
    EXPECT_TRUE(spin->hasFocus());

    FocusComboBox(combo);
    EXPECT_TRUE(combo->hasFocus());
    EXPECT_EQ(combo->lineEdit()->selectedText(), QStringLiteral("Default"));

    // Nothing to focus is no failure.
    FocusEdit(static_cast<QLineEdit *>(nullptr));
    FocusComboBox(nullptr);
}

TEST(GroupBoxTest, SetGroupBoxEnabledGreysTheCaptionAndLeavesTheControlsOwnFlags)
{
    QGroupBox group(QStringLiteral("Scale"));
    auto *layout = new QVBoxLayout(&group);
    auto *on = new QLineEdit(&group);
    auto *off = new QLineEdit(&group);
    // Qt remembers that a control was disabled on its own, apart from being disabled through its
    // parent. The last check relies on this.
    off->setEnabled(false);
    layout->addWidget(on);
    layout->addWidget(off);
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);

    SetGroupBoxEnabled(&group, false);
    EXPECT_FALSE(group.isEnabled());
    EXPECT_EQ(group.palette().color(QPalette::Active, QPalette::WindowText), grey);
    EXPECT_EQ(group.palette().color(QPalette::Disabled, QPalette::WindowText), grey);
    // Qt sets this attribute only on a widget that was itself disabled. Its absence shows that the
    // entry is grey through the group alone and will come back with it.
    EXPECT_FALSE(on->testAttribute(Qt::WA_ForceDisabled));

    SetGroupBoxEnabled(&group, true);
    EXPECT_TRUE(group.isEnabled());
    EXPECT_EQ(group.palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::black));
    EXPECT_TRUE(on->isEnabled());
    // A control switched off on its own stays off.
    EXPECT_FALSE(off->isEnabled());
}

} // namespace
} // namespace wm

/*
 * Styles small widget trees with ApplyFormStyle, ApplyFrameStyle and StyleComponent and reads
 * fonts, colours and sizes back. The resolution set by usePpi has to be in place before styling,
 * and so does the global MasterFontSize where sizes are checked, since the expected point sizes
 * are derived from both. Styling also writes the global CurrentFontSize and the application's
 * QMenu font. The fixture therefore saves the master size and menu font first and restores them
 * after each test.
 */
#include "foundation/ui/font_crud.h"

#include "foundation/dna.h"
#include "platform/screen_metrics.h"

#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace wm {
namespace {

// A fixed screen resolution and master size for one test; the menu font is put back.
class FormStyleTest : public ::testing::Test {
protected:
    FormStyleTest() : savedMaster(MasterFontSize), savedMenuFont(QApplication::font("QMenu")) {}
    ~FormStyleTest() override
    {
        // The metrics in use are a member of this fixture, so the pointer is withdrawn before that
        // member is destroyed.
        SetScreenMetrics(nullptr);
        MasterFontSize = savedMaster;
        QApplication::setFont(savedMenuFont, "QMenu");
    }
    // Has to come before the styling call. The metrics are handed over by address, so they live as
    // long as the fixture.
    void usePpi(int ppi)
    {
        metrics.PixelsPerInch = ppi;
        SetScreenMetrics(&metrics);
    }

    TScreenMetrics metrics;
    int savedMaster;
    QFont savedMenuFont;
};

TEST_F(FormStyleTest, AFormOfTheDesignSizeTakesTheMasterSize)
{
    usePpi(96);
    MasterFontSize = 11;
    const struct {
        int FormSize, Expected;
    } cases[] = {{12, 11}, {10, 10}, {9, 9}};
    for (const auto &c : cases) {
        QWidget form;
        QFont font = form.font();
        font.setPointSize(c.FormSize);
        form.setFont(font);
        // Created before styling, so that the size has to reach a child that is already there.
        auto *memo = new QPlainTextEdit(&form);
        ApplyFormStyle(&form);
        EXPECT_EQ(form.font().pointSize(), c.Expected) << c.FormSize;
        EXPECT_EQ(CurrentFontSize, c.Expected) << c.FormSize;
        EXPECT_EQ(memo->font().pointSize(), c.Expected) << c.FormSize;
        EXPECT_EQ(QApplication::font("QMenu").pointSize(), c.Expected) << c.FormSize;
        EXPECT_EQ(form.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
    }
}

TEST_F(FormStyleTest, AtAnotherResolutionTheSizesScale)
{
    usePpi(144);
    MasterFontSize = 9;
    QWidget form;
    auto *label = new QLabel(QStringLiteral("Depth"), &form);
    auto *panel = new QWidget(&form);
    ApplyFormStyle(&form);
    // 9 × 96 / 144.
    EXPECT_EQ(CurrentFontSize, 6);
    EXPECT_EQ(label->font().pointSize(), 6);
    EXPECT_EQ(panel->font().pointSize(), 6);
    // Styling the label again must not scale it again: 6 × 96 / 144 would give 4.
    StyleComponent(label);
    EXPECT_EQ(label->font().pointSize(), 6);
}

TEST_F(FormStyleTest, ControlsTakeTheSettingsOfTheirClass)
{
    usePpi(96);
    MasterFontSize = 9;
    QWidget form;
    QFont big = form.font();
    // At 12 the form takes the master size of 9, on which the row height expected below depends.
    big.setPointSize(12);
    form.setFont(big);
    auto *edit = new QLineEdit(&form);
    QFont editFont = edit->font();
    // Italic marks the font as the edit's own, so that a font taken over from the form would be
    // noticed.
    editFont.setItalic(true);
    edit->setFont(editFont);
    auto *box = new QCheckBox(QStringLiteral("Show grid lines"), &form);
    // Starts far too narrow, so the width checked below can only come from the styling.
    box->resize(20, 20);
    auto *grid = new QTableWidget(2, 2, &form);
    ApplyFormStyle(&form);

    // An edit keeps its own font, in black.
    EXPECT_TRUE(edit->font().italic());
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::black));
    // A check box is wide enough for its box and caption.
    EXPECT_EQ(box->minimumWidth(), 30 + GetTextWidth(box->text(), box->font()));
    // The grid's rows are 1.5 character heights and 2 pixels high: 2 + 2 × 9.
    EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 20);
    EXPECT_GT(GetTextWidth(QStringLiteral("WW"), form.font()), GetTextWidth(QStringLiteral("W"), form.font()));
}

TEST_F(FormStyleTest, AFrameFillsItsParentWithTheParentsLook)
{
    usePpi(96);
    QWidget parent;
    parent.resize(300, 200);
    QFont font = parent.font();
    font.setPointSize(10);
    parent.setFont(font);
    auto *frame = new QWidget(&parent);
    QFont odd = frame->font();
    // Differs from the parent's 10, so the frame passes only if its own font is replaced.
    odd.setPointSize(20);
    frame->setFont(odd);
    ApplyFrameStyle(frame);
    // The parent has no margins, so the frame is expected to cover all of its 300 × 200 pixels
    // from the corner.
    EXPECT_EQ(frame->geometry(), parent.contentsRect());
    EXPECT_EQ(frame->font().pointSize(), 10);
}

TEST_F(FormStyleTest, Screenshot)
{
    usePpi(96);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Import options"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *group = new QGroupBox(QStringLiteral("Columns"), &dialog);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("Depth column:"), new QLineEdit(QStringLiteral("DEPT"), group));
    form->addRow(QStringLiteral("Null value:"), new QLineEdit(QStringLiteral("-999.25"), group));
    form->addRow(new QCheckBox(QStringLiteral("First row holds the names"), group));
    layout->addWidget(group);
    auto *grid = new QTableWidget(3, 3, &dialog);
    grid->setHorizontalHeaderLabels({"Name", "Unit", "Use"});
    grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("GR")));
    grid->setItem(0, 1, new QTableWidgetItem(QStringLiteral("API")));
    layout->addWidget(grid);
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog));
    // Runs once all controls are in the dialog, because it styles the children it finds at that
    // moment.
    ApplyFormStyle(&dialog);
    dialog.resize(420, 360);
    dialog.show();
    // A window that has not been exposed may not be painted yet, so the picture is taken only
    // after this.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_FALSE(test::SaveScreenshot(&dialog, QStringLiteral("form-style")).isEmpty());
}

} // namespace
} // namespace wm

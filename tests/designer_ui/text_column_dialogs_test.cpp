// The text column dialogs driven offscreen: the group shown for an item without
// one, margins in display units, alignments out of range, the interval text's
// label choice, the blank-name messages and the vertical text preview.
#include "design/ld_text_columns.h"
#include "designer/ui/text_col_dlgs.h"
#include "foundation/dna.h"
#include "column_dialog_fixture.h"
#include "resources/ui/dn_color_button.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QRadioButton>

namespace wm {
namespace {

using test::FindControl;

// Sets up the three kinds of text column, with a second text column beside them whose group the
// first one's dialog can offer. Each test opens the dialog of one item and then checks the item's
// fields.
class TextColumnDialogs : public test::TColumnDialogTest {
protected:
    void SetUp() override
    {
        TColumnDialogTest::SetUp();
        text = MakeBody<TldTextColumn>();
        text->EntName = QStringLiteral("REMARKS");
        text->Location = TRect{500, 0, 1500, 0};
        // Needs no pointer in the fixture: its part is to bring the group "Alpha" into the
        // document, while the column under test has no group of its own.
        auto *other = MakeBody<TldTextColumn>();
        other->EntName = QStringLiteral("NOTES");
        other->Group = QStringLiteral("Alpha");
        vert = MakeBody<TldVerticalText>();
        vert->EntName = QStringLiteral("FORMATION");
        vert->Location = TRect{1500, 0, 2000, 0};
        interval = MakeBody<TldIntervalText>();
        interval->EntName = QStringLiteral("ZONES");
        interval->Location = TRect{2000, 0, 3000, 0};
    }

    TldTextColumn *text = nullptr;
    TldVerticalText *vert = nullptr;
    TldIntervalText *interval = nullptr;
};

TEST_F(TextColumnDialogs, TextColumnGroupMarginAndAlignment)
{
    DNA->Inches = false;
    // In centimetres this is 0.05 * 2.54 = 0.127, which the spin box shows rounded to two decimals
    // as 0.13.
    text->Margin = 0.05;
    // Out of range for the alignment list. The dialog falls back to the first entry, and applying
    // stores 0 in its place.
    text->Alignment = 3;
    EXPECT_TRUE(Run(
        *text,
        [&](QWidget *d) {
            EXPECT_EQ(C<QComboBox>(d, "GroupCmb")->currentText(), QStringLiteral("Alpha"));
            EXPECT_EQ(C<QDoubleSpinBox>(d, "MarginEd")->text(), QStringLiteral("0.13"));
            EXPECT_EQ(C<QComboBox>(d, "HorzAlignCmb")->currentIndex(), 0);
            C<QDoubleSpinBox>(d, "MarginEd")->setValue(0.5);
            Apply(d);
        },
        QStringLiteral("text-column-options")));
    EXPECT_EQ(text->Alignment, 0);
    // Nobody picked this group: the dialog showed it for an item without one, and applying stores
    // what is shown.
    EXPECT_EQ(text->Group, QStringLiteral("Alpha"));
    // 0.5 centimetres is stored in inches, about 0.197.
    EXPECT_DOUBLE_EQ(text->Margin, 0.5 / 2.54);
}

TEST_F(TextColumnDialogs, BlankNamesWarnPlainlyOrInTheStatusWindow)
{
    // The text column warns in a plain message box and the vertical text in the status window,
    // with a different wording. Both lists are checked each time, so a warning that went the wrong
    // way is noticed.
    EXPECT_FALSE(Run(*text, [&](QWidget *d) {
        C<QComboBox>(d, "NameEd")->setEditText(QStringLiteral("  "));
        Apply(d);
        Close(d);
    }));
    EXPECT_EQ(PlainWarnings(), QStringList{QStringLiteral("The Entity Name can't be blank.")});
    EXPECT_TRUE(StatusWarnings().isEmpty());

    // The plain warning from the first dialog has to go, or the check for no plain warnings below
    // would find it.
    messages->Seen.clear();
    EXPECT_FALSE(Run(*vert, [&](QWidget *d) {
        C<QComboBox>(d, "NameEd")->setEditText(QString());
        Apply(d);
        Close(d);
    }));
    EXPECT_EQ(StatusWarnings(), QStringList{QStringLiteral("The entity name cannot be blank.")});
    EXPECT_TRUE(PlainWarnings().isEmpty());
    EXPECT_EQ(vert->EntName, QStringLiteral("FORMATION"));
}

TEST_F(TextColumnDialogs, IntervalTextKeepsOneLabelKind)
{
    // Both flags are set on purpose, a state the dialog's radio buttons cannot show. Depth wins,
    // and applying clears the elevation flag.
    interval->IncludeDepthLabel = true;
    interval->IncludeElevLabel = true;
    EXPECT_TRUE(Run(
        *interval,
        [&](QWidget *d) {
            EXPECT_TRUE(C<QGroupBox>(d, "IncludeDepthCB")->isChecked());
            EXPECT_TRUE(C<QRadioButton>(d, "DepthRb")->isChecked());
            Apply(d);
        },
        QStringLiteral("interval-text-options")));
    EXPECT_TRUE(interval->IncludeDepthLabel);
    EXPECT_FALSE(interval->IncludeElevLabel);

    EXPECT_TRUE(Run(*interval, [&](QWidget *d) {
        // The check box belongs to the group box itself, and Qt disables the children of a group
        // box when it is unchecked. Applying then clears both flags, whichever radio button is
        // still marked.
        C<QGroupBox>(d, "IncludeDepthCB")->setChecked(false);
        EXPECT_FALSE(C<QWidget>(d, "ElevRb")->isEnabled());
        Apply(d);
    }));
    EXPECT_FALSE(interval->IncludeDepthLabel);
    EXPECT_FALSE(interval->IncludeElevLabel);
}

TEST_F(TextColumnDialogs, TheVerticalTextPreviewFollowsItsSettings)
{
    // The background is painted only when the text is not transparent, so this has to be off for
    // the first pixel check.
    vert->Transparent = false;
    // Red is in the low byte, so 0x00FFFF is red 255, green 255, blue 0.
    vert->Background = 0x00FFFF; // yellow
    vert->Arrows = true;
    EXPECT_TRUE(Run(
        *vert,
        [&](QWidget *d) {
            // PreviewImage belongs to the form's own class, so the plain widget pointer has to be
            // cast first.
            auto *form = dynamic_cast<TVertTextColFrm *>(d);
            ASSERT_NE(form, nullptr);
            test::SaveScreenshot(d, QStringLiteral("vertical-text-column-setup-arrows"));
            const QImage yellow = form->PreviewImage();
            // A pixel close to the corner is used so that it shows the background and not the
            // text.
            EXPECT_EQ(yellow.pixelColor(2, 2), QColor(255, 255, 0));
            // Transparent: white, not the background colour.
            Press(d, "TranspCb");
            EXPECT_EQ(form->PreviewImage().pixelColor(2, 2), QColor(Qt::white));
            // Direction and arrows change the picture.
            const QImage before = form->PreviewImage();
            C<QComboBox>(d, "TextDirCmb")->setCurrentIndex(0);
            const QImage turned = form->PreviewImage();
            EXPECT_NE(before, turned);
            Press(d, "PlotArrowsCb");
            // The edge option goes with the arrows, so it must be disabled once they are off.
            EXPECT_FALSE(C<QWidget>(d, "EdgeCb")->isEnabled());
            // Compared with the picture taken after the turn, so the arrows are the only
            // difference.
            EXPECT_NE(form->PreviewImage(), turned);
            Apply(d);
        },
        QStringLiteral("vertical-text-column-setup")));
    EXPECT_TRUE(vert->Transparent);
    EXPECT_FALSE(vert->Down);
    EXPECT_FALSE(vert->Arrows);
}

// Counts the paint events of a widget.
class TPaintCounter final : public QObject {
public:
    // The counter may go before the widget does: Qt drops an event filter when the filter object
    // is destroyed.
    explicit TPaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        // False passes the event on, so the widget still paints itself while it is being counted.
        return false;
    }
};

// The entry after the current one, the first after the last.
void Next(QComboBox *box) { box->setCurrentIndex((box->currentIndex() + 1) % box->count()); }

TEST_F(TextColumnDialogs, TheVerticalTextPreviewRepaintsOnEveryChangeItShows)
{
    // The picture is drawn from the controls when painted, so a setting that does
    // not ask for a repaint leaves the old picture on the screen.
    struct Case {
        const char *what;
        std::function<void(QWidget *)> change;
    } const cases[] = {
        {"direction", [](QWidget *d) { Next(C<QComboBox>(d, "TextDirCmb")); }},
        {"justification", [](QWidget *d) { Next(C<QComboBox>(d, "AlignCmb")); }},
        {"arrows", [](QWidget *d) { Press(d, "PlotArrowsCb"); }},
        {"background", [](QWidget *d) { C<TdnColorButton>(d, "BGColorBtn")->SetColor(0x00FF00); }},
        {"transparency", [](QWidget *d) { Press(d, "TranspCb"); }},
    };
    // Nothing is applied, so every case opens the dialog on the same unchanged item and Run is
    // false each time.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Run(*vert, [&](QWidget *d) {
            TPaintCounter paints(C<QWidget>(d, "PB"));
            // The window's first painting passes; then nothing changed, nothing is painted.
            for (int round = 0; round < 20; ++round) {
                // Counts each round separately. The loop ends at the first round without a paint,
                // and the limit of 20 keeps a widget that repaints endlessly from hanging the
                // test.
                paints.Count = 0;
                QCoreApplication::processEvents();
                if (paints.Count == 0)
                    break;
            }
            // If painting had not settled, a late paint from opening the window could pass for the
            // answer to the change.
            ASSERT_EQ(paints.Count, 0);
            c.change(d);
            // A repaint is usually only queued by the change, so the events have to be processed
            // before the count means anything.
            QCoreApplication::processEvents();
            // One change may lead to more than one paint, so any number above zero will do.
            EXPECT_GT(paints.Count, 0);
            Close(d);
        }));
    }
}

} // namespace
} // namespace wm

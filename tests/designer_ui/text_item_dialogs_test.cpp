// The property dialogs of the header texts and notes driven offscreen by their
// controls: what Apply checks and writes, what Close keeps, the macros, display
// units, the reserved group, the note's options and multiline editor, and the
// custom colours one dialog hands the next.
#include "design/ld_header_text.h"
#include "designer/ui/note_setup_frm.h"
#include "designer/ui/text_setup_dlgs.h"
#include "foundation/history_list.h"
#include "designer_section_fixture.h"
#include "property_dialog_fixture.h"
#include "resources/ui/dn_color_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

namespace wm {
namespace {

using test::ClickControl;
using test::FindControl;

// Offers one item for each dialog under test: a static text, an edit text with a name and a group,
// and a note that has a name and a box. The helpers type into the controls as a user would, and
// the tests then compare the item with the values set here.
class TextItemDialogs : public test::TPropertyDialogTest {
protected:
    void SetUp() override
    {
        TPropertyDialogTest::SetUp();
        text = Make<TldStaticText>();
        text->Text = QStringLiteral("Borehole");
        // In pixels at 96 to the inch, so the anchor is 1 inch across and half an inch down.
        text->LocPt = QPoint(96, 48);
        edit = Make<TldEditText>();
        edit->EntName = QStringLiteral("Client");
        edit->Group = QStringLiteral("Default");
        note = Make<TldEditNote>();
        note->EntName = QStringLiteral("Remarks");
        // In thousandths of an inch: from 1 to 3 inches across and from 0.5 to 1.5 inches down.
        note->Location = TRect{1000, 500, 3000, 1500};
        note->Text = QStringLiteral("Old");
    }
    static QLineEdit *Line(QWidget *d, const char *name) { return FindControl<QLineEdit>(d, name); }
    static QComboBox *Combo(QWidget *d, const char *name) { return FindControl<QComboBox>(d, name); }
    // Uses key presses instead of setText, because Qt sends textEdited only for edits made by the
    // user. Selecting all and pressing Delete first means that an empty value leaves the field
    // blank.
    static void SetLine(QWidget *d, const char *name, const QString &value)
    {
        QLineEdit *e = Line(d, name);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, value);
    }
    // Works only for editable combo boxes, since lineEdit() is null for the others.
    static void SetCombo(QWidget *d, const char *name, const QString &value)
    {
        QComboBox *c = Combo(d, name);
        c->lineEdit()->selectAll();
        QTest::keyClick(c->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(c->lineEdit(), value);
    }

    TldStaticText *text = nullptr;
    TldEditText *edit = nullptr;
    TldEditNote *note = nullptr;
};

TEST_F(TextItemDialogs, StaticTextAppliesChecksAndKeepsOnlyWhatWasApplied)
{
    // Close alone: false and nothing changed.
    EXPECT_FALSE(Run(*text, [&](QWidget *d) {
        SetLine(d, "StaticText", QStringLiteral("Changed"));
        Close(d);
    }));
    EXPECT_EQ(text->Text, QStringLiteral("Borehole"));

    // An empty text warns with a plain box and writes nothing.
    EXPECT_FALSE(Run(*text, [&](QWidget *d) {
        SetLine(d, "StaticText", QString());
        Apply(d);
    }));
    EXPECT_EQ(PlainWarnings(), QStringList{QStringLiteral("The Text field can't be blank.")});
    EXPECT_TRUE(StatusWarnings().isEmpty());
    EXPECT_EQ(text->Text, QStringLiteral("Borehole"));

    // Apply, more changes, Close: true with the applied state only.
    EXPECT_TRUE(Run(*text, [&](QWidget *d) {
        SetLine(d, "StaticText", QStringLiteral("Well A"));
        FindControl<QSpinBox>(d, "AngleIe")->setValue(45);
        ClickControl(d, "HorzGRb_Right");
        ClickControl(d, "VertGRb_Bottom");
        ClickControl(d, "OpaqueRb");
        Apply(d);
        test::SaveScreenshot(d, QStringLiteral("static-text-setup"));
        // Typed after Apply and then closed, so these must be dropped: the text stays "Well A" and
        // the angle 45, not 90.
        SetLine(d, "StaticText", QStringLiteral("Not applied"));
        FindControl<QSpinBox>(d, "AngleIe")->setValue(90);
        Close(d);
    }));
    EXPECT_EQ(text->Text, QStringLiteral("Well A"));
    EXPECT_EQ(text->Angle, 45);
    // The horizontal and the vertical choice are stored together in one number, here 10 for right
    // and bottom.
    EXPECT_EQ(text->TextAlign, 2 + 8);
    EXPECT_TRUE(text->FillBG);
    // The position was not edited, so applying must bring it back unchanged through the display
    // units.
    EXPECT_EQ(text->LocPt, QPoint(96, 48));
}

TEST_F(TextItemDialogs, MacrosGoInAtTheCaretAndAddMacroNeedsARow)
{
    // Macros change only the text field, and nothing is applied, so the run reports no change.
    EXPECT_FALSE(Run(*text, [&](QWidget *d) {
        QLineEdit *t = Line(d, "StaticText");
        t->setText(QStringLiteral("AB CD"));
        // Puts the caret between "AB" and the space, where the macro has to go in.
        t->setCursorPosition(2);
        ClickControl(d, "AddMacroBtn");
        EXPECT_EQ(PlainWarnings(), QStringList{QStringLiteral("You must first select a macro item.")});
        auto *list = FindControl<QListWidget>(d, "MacroLb");
        // value(0) gives a null pointer when the list has no such row, which the next line catches
        // before it is used.
        QListWidgetItem *today = list->findItems(QStringLiteral("#d = Today's date."), Qt::MatchExactly).value(0);
        ASSERT_NE(today, nullptr);
        // A single click on a row inserts its macro at once, without the button.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(today).center());
        EXPECT_EQ(t->text(), QStringLiteral("AB#d CD"));
        // The caret ends behind the last of the 7 characters of "AB#d CD", not behind the inserted
        // macro, which would be 4. That is why the test sets it again before using the button.
        EXPECT_EQ(t->cursorPosition(), 7);
        // With a row selected the button inserts it too.
        t->setCursorPosition(0);
        ClickControl(d, "AddMacroBtn");
        EXPECT_EQ(t->text(), QStringLiteral("#dAB#d CD"));
        Close(d);
    }));
}

TEST_F(TextItemDialogs, TheAnchorShowsInDisplayUnitsAndComesBackInPixels)
{
    // Both cases mean the same distance: 2 inches * 96 = 192 pixels, and 5.08 centimetres / 2.54
    // is 2 inches again. Only the horizontal field is typed, so 48 stays.
    struct Case {
        bool inches;
        const char *shown, *typed;
        QPoint stored;
    } cases[] = {{true, "1", "2", QPoint(192, 48)}, {false, "2.54", "5.08", QPoint(192, 48)}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.shown);
        DNA->Inches = k.inches;
        // The previous case left 192 here, so the starting point is set again.
        text->LocPt = QPoint(96, 48);
        EXPECT_TRUE(Run(*text, [&](QWidget *d) {
            EXPECT_EQ(TextOf(d, "XEd"), QString::fromLatin1(k.shown));
            Type(d, "XEd", QString::fromLatin1(k.typed));
            Apply(d);
        }));
        EXPECT_EQ(text->LocPt, k.stored);
    }
}

TEST_F(TextItemDialogs, EditTextRefusesTheReservedGroupAndAnEmptyName)
{
    // Each case has exactly one fault, so the single warning expected shows which check refused
    // it.
    struct Case {
        const char *what;
        const char *name, *group;
        const char *warning;
    } cases[] = {
        {"reserved group in lower case", "Client", "e-text",
         "E-TEXT is reserved for use by Welmora.\r\nChoose another group name."},
        {"empty name", "", "Mine", "The Entity Name can't be blank."},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        messages->Seen.clear();
        // findText also answers -1 when nothing matches, so -1 after the run means the refused
        // group was not added to the list.
        int groups = -1;
        EXPECT_FALSE(Run(*edit, [&](QWidget *d) {
            SetCombo(d, "NameEd", QString::fromLatin1(k.name));
            SetCombo(d, "GroupCmb", QString::fromLatin1(k.group));
            // A marker value: if it turned up in the item, a refused Apply would have written
            // something.
            SetLine(d, "DefaultEd", QStringLiteral("never"));
            Apply(d);
            // This kind of match ignores case, so it would find the reserved name in any spelling.
            groups = Combo(d, "GroupCmb")->findText(QStringLiteral("e-text"), Qt::MatchFixedString);
            Close(d);
        }));
        EXPECT_EQ(PlainWarnings(), QStringList{QString::fromLatin1(k.warning)});
        EXPECT_EQ(groups, -1);
        EXPECT_EQ(edit->EntName, QStringLiteral("Client"));
        EXPECT_EQ(edit->Group, QStringLiteral("Default"));
        EXPECT_NE(edit->Text, QStringLiteral("never"));
    }
    // Opening the group list takes the typed group in, or warns for the reserved one.
    EXPECT_FALSE(Run(*edit, [&](QWidget *d) {
        messages->Seen.clear();
        SetCombo(d, "GroupCmb", QStringLiteral("Site"));
        // Opening the list is what takes the typed group in, without any Apply. The reserved name
        // in mixed case gets its warning at the same moment.
        Combo(d, "GroupCmb")->showPopup();
        EXPECT_GE(Combo(d, "GroupCmb")->findText(QStringLiteral("Site")), 0);
        Combo(d, "GroupCmb")->hidePopup();
        SetCombo(d, "GroupCmb", QStringLiteral("E-Text"));
        Combo(d, "GroupCmb")->showPopup();
        EXPECT_EQ(PlainWarnings().size(), 1);
        Close(d);
    }));
    EXPECT_TRUE(Run(*edit, [&](QWidget *d) {
        // The spaces around the name are dropped when it is stored, so the item ends up with
        // "Driller".
        SetCombo(d, "NameEd", QStringLiteral(" Driller "));
        SetCombo(d, "GroupCmb", QStringLiteral("Crew"));
        SetLine(d, "DefaultEd", QStringLiteral("unknown"));
        Apply(d);
        EXPECT_GE(Combo(d, "GroupCmb")->findText(QStringLiteral("Crew")), 0);
    }, QStringLiteral("edit-text-setup")));
    EXPECT_EQ(edit->EntName, QStringLiteral("Driller"));
    EXPECT_EQ(edit->Group, QStringLiteral("Crew"));
    EXPECT_EQ(edit->Text, QStringLiteral("unknown"));
}

TEST_F(TextItemDialogs, NoteChecksGoToTheStatusWindowAndLeaveTheNote)
{
    // The edges are typed in inches. The first case has the top at 2 and the bottom at 1, the
    // second the left at 4 and the right at 3, and the third has a good box but no name.
    struct Case {
        const char *what;
        const char *left, *top, *right, *bottom, *name;
        const char *warning;
    } cases[] = {
        {"top below bottom", "1", "2", "3", "1", "Remarks", "The Bottom must be lower than the Top."},
        {"left beyond right", "4", "0.5", "3", "1.5", "Remarks", "The Left edge must be less than the Right."},
        {"edit note without a name", "1", "0.5", "3", "1.5", "", "Enter a name."},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // These warnings are collected from the status windows, so those are cleared for each
        // case, not the plain messages.
        messages->Windows.clear();
        EXPECT_FALSE(Run(*note, [&](QWidget *d) {
            Type(d, "LeftIe", QString::fromLatin1(k.left));
            Type(d, "TopIe", QString::fromLatin1(k.top));
            Type(d, "RightIe", QString::fromLatin1(k.right));
            Type(d, "BottomIe", QString::fromLatin1(k.bottom));
            SetLine(d, "NameEd", QString::fromLatin1(k.name));
            Apply(d);
        }));
        EXPECT_EQ(StatusWarnings(), QStringList{QString::fromLatin1(k.warning)});
        EXPECT_EQ(note->EntName, QStringLiteral("Remarks"));
        // All four edges are compared, since a refused Apply must not store even the ones that
        // were valid.
        EXPECT_EQ(test::Edges(note->Location), "1000 500 3000 1500");
    }
}

TEST_F(TextItemDialogs, NoteOptionsTextAndTheEditorThatDisablesPositionAndMargins)
{
    richText->Answer = QStringLiteral("<b>New</b> text");
    bool disabledWhileOpen = false;
    QWidget *shown = nullptr;
    // Runs while the text editor is open. It reads the dialog through a variable captured by
    // reference, because the dialog does not exist yet when this is set.
    richText->WhileOpen = [&] {
        disabledWhileOpen = !FindControl<QGroupBox>(shown, "PositionGrp")->isEnabled()
                            && !FindControl<QGroupBox>(shown, "MarginGrp")->isEnabled();
    };
    EXPECT_TRUE(Run(*note, [&](QWidget *d) {
        // Must come before the click on the edit button, which calls the function above.
        shown = d;
        FindControl<QCheckBox>(d, "OutlineCb")->setChecked(false);
        FindControl<QCheckBox>(d, "FillCb")->setChecked(true);
        // Each colour button follows its check box: off with the outline, on with the fill.
        EXPECT_FALSE(FindControl<TdnColorButton>(d, "OutlineColorBtn")->isEnabled());
        EXPECT_TRUE(FindControl<TdnColorButton>(d, "FillColorBtn")->isEnabled());
        ClickControl(d, "EditTextBtn");
        EXPECT_EQ(FindControl<QLabel>(d, "HtmlTextEd")->text(), richText->Answer);
        // The click returns after the editor has closed, so by now the groups must be enabled
        // again.
        EXPECT_TRUE(FindControl<QGroupBox>(d, "PositionGrp")->isEnabled());
        FindControl<QComboBox>(d, "RotateCmb")->setCurrentIndex(2);
        Apply(d);
    }, QStringLiteral("note-setup")));
    EXPECT_TRUE(disabledWhileOpen);
    EXPECT_TRUE(richText->Inches);
    // The note is 2000 thousandths wide, and 2 inches * 96 = 192 pixels, so the editor wraps the
    // text at the note's own width.
    EXPECT_EQ(richText->WrapWidth, 192);
    // Only the fill bit is left: the outline was switched off and no other option was set.
    EXPECT_EQ(note->Options, NoteOptionBit(noOpaque));
    EXPECT_EQ(note->Text, richText->Answer);
    // The third entry of the rotation list, index 2, stands for 180 degrees.
    EXPECT_EQ(note->Angle, nr180);
}

TEST_F(TextItemDialogs, AStaticNoteHasNoNameAndAColourChosenInOneDialogIsOfferedByTheNext)
{
    auto *staticNote = Make<TldStaticNote>();
    staticNote->Location = TRect{0, 0, 1000, 1000};
    colours->Answer = 0x123456;
    EXPECT_TRUE(Run(*staticNote, [&](QWidget *d) {
        // The empty name that an edit note is refused for is no obstacle here: the field is
        // disabled and Apply succeeds.
        EXPECT_FALSE(FindControl<QLineEdit>(d, "NameEd")->isEnabled());
        // Clicking asks for a colour and gets the answer set above, whereas SetColor would bypass
        // that step.
        FindControl<TdnColorButton>(d, "FontColorBtn")->Click();
        Apply(d);
    }));
    EXPECT_EQ(staticNote->Font.Color, ToQColor(0x123456));
    // Checked with ASSERT because the next lines dereference it.
    ASSERT_TRUE(DNA->CustomColors);
    EXPECT_FALSE(DNA->CustomColors->IsEmpty());
    QStringList offered;
    // The result of this run does not matter. It opens a different dialog just to read the colours
    // its button offers, which must be the list shared through DNA.
    Run(*text, [&](QWidget *d) { offered = FindControl<TdnColorButton>(d, "FillColorBtn")->GetCustomColors(); });
    EXPECT_EQ(offered, DNA->CustomColors->Lines());
}

TEST_F(TextItemDialogs, TheFontChosenBecomesTheLastUsedFontOnApply)
{
    fonts->Answer = QFont(QStringLiteral("Liberation Serif"));
    fonts->Answer.setPointSize(15);
    // Held apart from the font, since a QFont carries no colour.
    fonts->AnswerColor = QColor(0, 0, 0x80);
    EXPECT_TRUE(Run(*text, [&](QWidget *d) {
        ClickControl(d, "FontBtn");
        Apply(d);
    }));
    EXPECT_EQ(text->Font.Name, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(text->Font.Color, QColor(0, 0, 0x80));
    // Applying writes to two places: the item gets the font and its colour, and DNA remembers the
    // name and the size.
    EXPECT_EQ(DNA->gLastFont, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(DNA->gLastSize, 15);
}

} // namespace
} // namespace wm

/*
 * Checks what the text entries hand to the installed rich text dialog and what they do with its
 * answer. A fake dialog stands behind the runner interface: an entry call fills its recording
 * fields and gets back the preset accept flag and reply. The fixture installs a new fake for each
 * of its tests, which set flag and reply before calling an entry. Cutting the last RTF paragraph
 * end is also tested directly, without a dialog.
 */
#include "foundation/ui/rich_text_entry.h"

#include "scoped_runner.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

// A dialog that records what it was opened on and hands back a set reply.
class FakeRichTextDialog : public IRichTextDialogRunner {
public:
    bool HasDialog() const override { return true; }
    bool EditFormatted(QString &text, bool inches, int wrapWidth) override
    {
        openedOn = text;
        openedInches = inches;
        openedWidth = wrapWidth;
        if (accept)
            text = reply.Text;
        return accept;
    }
    bool EditCell(const QString &text, int width, TRichTextReply &answer) override
    {
        openedOn = text;
        openedWidth = width;
        if (accept)
            answer = reply;
        return accept;
    }
    // Marks what it converted, so the test sees the conversion ran on exactly that.
    QString RtfToFormatted(const QString &rtf) override { return QStringLiteral("converted[") + rtf + u']'; }

    bool accept = true;
    TRichTextReply reply;
    QString openedOn;
    bool openedInches = false;
    // No test here passes -1, so a call that never reached the dialog cannot be mistaken for the
    // width 0 expected below.
    int openedWidth = -1;
};

TEST(RichTextEntry, WithoutADialogEveryEntryAnswersNoDialogAndKeepsTheText)
{
    QString text = QStringLiteral("<b>bold</b>");
    EXPECT_TRUE(EditFormattedText(text, true, 100).IsNoDialog());
    EXPECT_TRUE(EditFormattedCellText(text, 100).IsNoDialog());
    EXPECT_FALSE(EditFormattedCellText(text, 100));
    EXPECT_EQ(text, QStringLiteral("<b>bold</b>"));
}

class RichTextCell : public ::testing::Test {
protected:
    // Must stay above the runner guard: members are built in declaration order and the guard takes
    // this pointer.
    std::shared_ptr<FakeRichTextDialog> dialog = std::make_shared<FakeRichTextDialog>();
    test::ScopedRunner<IRichTextDialogRunner> installed{SetRichTextDialogRunner, dialog};
};

// The b tag stays a tag while the unknown x is escaped; only the dialog sees that form, as the
// cancel shows.
TEST_F(RichTextCell, OpensOnTheEscapedTextAtTheCellWidth)
{
    QString text = QStringLiteral("<b>a</b> <x> b");
    dialog->accept = false;
    EXPECT_EQ(EditFormattedCellText(text, 120), TDialogAnswer::Cancelled);
    EXPECT_EQ(dialog->openedOn, QStringLiteral("<b>a</b> &lt;x&gt; b"));
    EXPECT_EQ(dialog->openedWidth, 120);
    EXPECT_EQ(text, QStringLiteral("<b>a</b> <x> b")) << "a cancel keeps the cell's text";
}

// RTF is cut before conversion, as the converted brackets show: "two\par }" becomes "two}", the
// space going with the control word. Formatted text loses one closing break, with or without a br
// tag; breaks further in stay.
TEST_F(RichTextCell, DropsTheEndOfTheLastParagraphInEitherFormTheDialogHandsBack)
{
    struct Case {
        TRichTextReply::TForm form;
        const char *reply;
        const char *cell;
    } cases[] = {
        {TRichTextReply::rfRtf, "{\\rtf1 one\\par two\\par }", "converted[{\\rtf1 one\\par two}]"},
        {TRichTextReply::rfRtf, "{\\rtf1 \\pard one\\par\r\n}", "converted[{\\rtf1 \\pard one\r\n}]"},
        {TRichTextReply::rfFormatted, "one<br>two<BR>\r\n", "one<br>two"},
        {TRichTextReply::rfFormatted, "one\r\ntwo\r\n", "one\r\ntwo"},
        {TRichTextReply::rfFormatted, "one", "one"},
    };
    for (const Case &c : cases) {
        dialog->reply = {c.form, QString::fromUtf8(c.reply)};
        QString text = QStringLiteral("before");
        EXPECT_EQ(EditFormattedCellText(text, 50), TDialogAnswer::Accepted) << c.reply;
        EXPECT_EQ(text, QString::fromUtf8(c.cell)) << c.reply;
    }
}

TEST_F(RichTextCell, TheFormattedEntryHandsItsArgumentsOnAndTakesTheTextBack)
{
    dialog->reply = {TRichTextReply::rfFormatted, QStringLiteral("new<br>")};
    QString text = QStringLiteral("old");
    EXPECT_EQ(EditFormattedText(text, true, 0), TDialogAnswer::Accepted);
    EXPECT_EQ(dialog->openedOn, QStringLiteral("old"));
    EXPECT_TRUE(dialog->openedInches);
    EXPECT_EQ(dialog->openedWidth, 0);
    EXPECT_EQ(text, QStringLiteral("new<br>")) << "only the cell form drops a paragraph end";
}

// The first break decides, and it goes only when close to the end. In the first case it starts at
// character 12 of 16, 4 from the end, and is cut; with CR LF behind it the distance is 6 and the
// text stays whole.
TEST_F(RichTextCell, CommentsDropABreakOnlyNearTheirEnd)
{
    struct Case {
        const char *reply;
        const char *comments;
    } cases[] = {
        {"Drilled fast<br>", "Drilled fast"},
        {"Drilled fast<BR>\r\n", "Drilled fast<BR>\r\n"},  // ends too far from the end
        {"One<br>Two<br>", "One<br>Two<br>"},  // the first break is the user's
        {"One<br>Two", "One<br>Two"},
        {"<br>", ""},
    };
    for (const Case &c : cases) {
        dialog->reply = {TRichTextReply::rfFormatted, QString::fromUtf8(c.reply)};
        QString text = QStringLiteral("<b>old</b>");
        EXPECT_EQ(EditCommentsText(text, 300), TDialogAnswer::Accepted) << c.reply;
        EXPECT_EQ(text, QString::fromUtf8(c.comments)) << c.reply;
        EXPECT_EQ(dialog->openedOn, QStringLiteral("<b>old</b>"));
        EXPECT_EQ(dialog->openedWidth, 300);
    }
    dialog->accept = false;
    QString kept = QStringLiteral("kept");
    EXPECT_EQ(EditCommentsText(kept, 10), TDialogAnswer::Cancelled);
    EXPECT_EQ(kept, QStringLiteral("kept"));
    SetRichTextDialogRunner(nullptr);
    EXPECT_TRUE(EditCommentsText(kept, 10).IsNoDialog());
}

// The word goes with its number and the one space ending it, so "x\par12 y" gives "xy", while
// \pard is another word and stays. Backslashes pair from the left: two before par are text, three
// are an escaped one plus a real \par.
TEST(RichTextParagraphEnd, OnlyTheLastParControlWordGoes)
{
    struct Case {
        const char *rtf;
        const char *expected;
    } cases[] = {
        {"a\\par b\\par c", "a\\par bc"},
        {"a\\par b\\pard c", "ab\\pard c"},
        {"a\\par b\\\\par c", "ab\\\\par c"}, // an escaped backslash: "\par" is text
        {"a\\par b\\\\\\par c", "a\\par b\\\\c"}, // escaped backslash, then the control word
        {"x\\par12 y", "xy"},
        {"\\par", ""},
        {"no paragraph", "no paragraph"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DropLastRtfParagraphEnd(QString::fromUtf8(c.rtf)), QString::fromUtf8(c.expected)) << c.rtf;
}

} // namespace
} // namespace wm

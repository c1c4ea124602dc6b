/*
 * Pins down the exact results of helpers used around saving and showing text: the save question,
 * bracket indentation, file dialog filters and the bytes of a text file. Tables of inputs and
 * expected values drive the first three, while the byte test compares directly. The save question
 * runs against scripted messages, so the test queues an answer, makes the call and then inspects
 * the recorded request. The options go in as a variable that the call may change, so their value
 * afterwards is checked too.
 */
#include "foundation/edit_text.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

// One row for SaveChangesDlg. When Asked is false, Text and Buttons are mere fillers, since the
// test returns before comparing them.
struct SaveCase {
    const char *Name;
    const char *FileName;
    const char *Descriptor;
    TSaveOpts Opts;
    int Answer;          // the scripted answer when asked
    bool Asked;
    const char *Text;    // the question when asked
    TMsgDlgButtons Buttons;
    int Result;
    TSaveOpts OptsAfter;
};

class SaveChangesCases : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveChangesCases, AsksWhenItShouldAndAnswersWhatTheUserSaid)
{
    const SaveCase &c = GetParam();
    test::ScopedScriptedMessages messages;
    // Queued even for rows that expect no question. Those rows script mrYes but expect mrNo, so an
    // answer taken from the script would show up as a wrong result.
    messages->Answers.append({c.Answer, false});
    TSaveOpts opts = c.Opts;
    EXPECT_EQ(SaveChangesDlg(QString::fromUtf8(c.FileName), QString::fromUtf8(c.Descriptor), 13, opts), c.Result)
        << c.Name;
    EXPECT_EQ(opts, c.OptsAfter) << c.Name;
    // Fatal on a wrong count, because first() below needs a non-empty list.
    ASSERT_EQ(messages->Seen.size(), c.Asked ? 1 : 0) << c.Name;
    if (!c.Asked)
        return;
    const TMessageRequest &request = messages->Seen.first();
    EXPECT_EQ(request.Text.toStdString(), c.Text) << c.Name;
    EXPECT_EQ(request.Title, QStringLiteral("Save warning ...")) << c.Name;
    EXPECT_EQ(request.Type, TMsgDlgType::mtConfirmation) << c.Name;
    EXPECT_EQ(request.Buttons, c.Buttons) << c.Name;
    EXPECT_EQ(request.DefaultResult, mrNo) << c.Name;
    EXPECT_EQ(request.HelpContext, 13) << c.Name;
}

// Used by the No to All row: the call returns plain mrNo, clears soShowReminders, sets
// soSkipUntitled and leaves soShowAllOpt as it was.
constexpr TSaveOpts kAll = soShowAllOpt | soShowReminders;

INSTANTIATE_TEST_SUITE_P(
    Table, SaveChangesCases,
    ::testing::Values(
        SaveCase{"untitled asks without a file name", "untitled", "report", soShowReminders, mrNo, true,
                 "Do you want to save changes to the report?", mbYesNoCancel, mrNo, soShowReminders},
        SaveCase{"untitled in any case", "/tmp/UnTitled.txt", "report", 0, mrYes, true,
                 "Do you want to save changes to the report?", mbYesNoCancel, mrYes, 0},
        SaveCase{"a named text with reminders names its file", "/data/Stats.txt", "list", soShowReminders,
                 mrCancel, true, "Do you want to save changes to the list\n\n/data/Stats.txt?", mbYesNoCancel,
                 mrCancel, soShowReminders},
        SaveCase{"no descriptor, no detail", "untitled", "", 0, mrNo, true, "Do you want to save changes?",
                 mbYesNoCancel, mrNo, 0},
        SaveCase{"a named text without reminders is not asked about", "/data/Stats.txt", "report", 0, mrYes, false,
                 "", 0, mrNo, 0},
        SaveCase{"skipped untitled is not asked about", "untitled.txt", "report", soSkipUntitled, mrYes, false, "",
                 0, mrNo, soSkipUntitled},
        SaveCase{"No to All skips from now on", "untitled", "report", kAll, mrNoToAll, true,
                 "Do you want to save changes to the report?", mbYesNoCancel | mbNoToAll, mrNo,
                 soShowAllOpt | soSkipUntitled}));

TEST(IndentBrackets, LaysTheStructureOutOnLines)
{
    // A comma before a letter breaks the line and indents two blanks deeper; a closing pair goes
    // one level back. In "a,b,c]]]]" the letters stand at 0, 2 and 4, the first pair stays behind
    // c, and the second gets its own line at 2.
    const struct {
        const char *In, *Out;
    } cases[] = {
        {"a,b]],c", "a,\n  b]],\nc"},
        // A comma that ends the text is not taken onto the closing line.
        {"a,b]],", "a,\n  b]]\n,"},
        {"x],y", "x],\ny"},
        {"a,b,c]]]]", "a,\n  b,\n    c]]\n  ]]\n"},
        // A comma before a digit or a blank opens nothing.
        {"1,2, 3", "1,2, 3"},
        // More closing than opening never indents below the margin.
        {"]]]]a", "]]\n]]\na"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IndentBrackets(QString::fromUtf8(c.In)), QString::fromUtf8(c.Out)) << c.In;
}

TEST(SaveFilterFor, FollowsTheExtensionOfTheName)
{
    // An extension other than txt puts its own entry ahead of the two standard ones, while txt is
    // not listed twice. DefaultExt keeps the letter case of the name.
    const struct {
        const char *Name, *Ext, *Filter;
    } cases[] = {
        {"Report.txt", "txt", "Text Files (*.txt);;All Files (*)"},
        {"/a/list.DnPlaylist", "DnPlaylist", "Dunmarch Command Language (*.dcl);;Text Files (*.txt);;All Files (*)"},
        {"stats.csv", "csv", "csv (*.csv);;Text Files (*.txt);;All Files (*)"},
        {"noext", "", "Text Files (*.txt);;All Files (*)"},
    };
    for (const auto &c : cases) {
        const TSaveFilter f = SaveFilterFor(QString::fromUtf8(c.Name));
        EXPECT_EQ(f.DefaultExt, QString::fromUtf8(c.Ext)) << c.Name;
        EXPECT_EQ(f.Filter, QString::fromUtf8(c.Filter)) << c.Name;
    }
}

TEST(TextFileBytes, Utf8WithAMarkAndWindowsLineEnds)
{
    // EF BB BF is the UTF-8 byte order mark and C3 A4 is the encoded ä. The last line is
    // terminated as well, so two lines give two CR LF pairs, and an empty list gives the mark
    // alone.
    EXPECT_EQ(TextFileBytes({QStringLiteral("ä"), QStringLiteral("b")}), QByteArray("\xEF\xBB\xBF\xC3\xA4\r\nb\r\n"));
    EXPECT_EQ(TextFileBytes({}), QByteArray("\xEF\xBB\xBF"));
}

} // namespace
} // namespace wm

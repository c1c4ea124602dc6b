/*
 * Checks the calls that open the line type, symbol and keyword dialogs, without showing a window.
 * A test installs a fake runner through the setter of its kind, calls the entry, then looks at
 * what the fake was given and what came back in the caller's variables. The runners are shared
 * state, so a test has to put back what it replaced; otherwise the case that expects no dialog
 * would find one.
 */
#include "resources/ui/keyword_editor_entry.h"
#include "resources/ui/line_type_entry.h"
#include "resources/ui/symbol_entry.h"

#include "image_probes.h"
#include "scoped_runner.h"

#include <gtest/gtest.h>

#include <QImage>

namespace wm {
namespace {

// A line dialog that records how it was opened and answers with a set line.
class FakeLineDialog : public ILineTypeDialogRunner {
public:
    bool HasDialog() const override { return true; }
    bool RunLineDialog(LType &line, bool wavyShown) override
    {
        // The line is both input and output, so its opening value is copied before the answer can
        // overwrite it.
        openedOn = line;
        openedWavyShown = wavyShown;
        if (accept)
            line = answer;
        return accept;
    }
    bool accept = true;
    LType answer;
    LType openedOn;
    bool openedWavyShown = false;
};

// Relies on no runner being installed: an entry must then say that there is no dialog and leave
// its arguments as they came.
TEST(PickerEntries, WithoutDialogsEveryEntryAnswersNoDialogAndChangesNothing)
{
    LType line = MakeLType(clRed, 3, psDash, 1.2);
    EXPECT_TRUE(SelectLineType(line, true).IsNoDialog());
    EXPECT_EQ(line.AsString(), MakeLType(clRed, 3, psDash, 1.2).AsString());

    TldPen pen;
    pen.MakePen(psDot, clBlue, 2, 0.5);
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    EXPECT_TRUE(SelectPenStyle(pen, image).IsNoDialog());
    EXPECT_EQ(pen.Width, 2);
    EXPECT_EQ(test::CountColour(image, 0x000000), 200) << "the sample is not drawn";

    QString file = QStringLiteral("a.sym");
    QString symbol = QStringLiteral("3/255");
    EXPECT_TRUE(SelectSymbol(file, symbol, {}).IsNoDialog());
    EXPECT_EQ(file, QStringLiteral("a.sym"));
    EXPECT_EQ(symbol, QStringLiteral("3/255"));

    EXPECT_FALSE(KeywordEditorAvailable());
    EXPECT_TRUE(ManageKeywords(nullptr, QStringLiteral("Sand"), 2).IsNoDialog());
}

TEST(PickerEntries, TheLineTakesTheWaveOnlyWhereTheWavyOptionIsAllowed)
{
    auto dialog = std::make_shared<FakeLineDialog>();
    test::ScopedRunner<ILineTypeDialogRunner> installed(SetLineTypeDialogRunner, dialog);
    // The answered amplitude counts only as ticked or not: 0.3 comes back as 1.2, the amplitude
    // the line had before. Where the option is not allowed, the result is 0 even when the dialog
    // answers 1.2.
    struct Case {
        bool allowWavy;
        double ticked; // the amplitude the dialog answers; above 0 is the box ticked
        double expected;
    } cases[] = {
        {true, 0.3, 1.2},
        {true, 0.0, 0.0},
        {false, 1.2, 0.0},
        {false, 0.0, 0.0},
    };
    for (const Case &c : cases) {
        LType line = MakeLType(clBlack, 1, psSolid, 1.2);
        dialog->answer = MakeLType(clRed, 3, psDash, c.ticked);
        EXPECT_EQ(SelectLineType(line, c.allowWavy), TDialogAnswer::Accepted);
        EXPECT_EQ(dialog->openedWavyShown, c.allowWavy);
        EXPECT_EQ(dialog->openedOn.WavAmp, c.allowWavy ? 1.2 : 0.0) << "a hidden box is never ticked";
        EXPECT_EQ(line.Style, psDash);
        EXPECT_EQ(line.Width, 3);
        EXPECT_EQ(line.Color, clRed);
        EXPECT_EQ(line.WavAmp, c.expected) << c.allowWavy << " " << c.ticked;
    }

    // The fake now leaves its argument alone and returns false, which must surface as Cancelled
    // with the line as it was.
    dialog->accept = false;
    LType line = MakeLType(clBlue, 2, psDot, 0);
    EXPECT_EQ(SelectLineType(line, true), TDialogAnswer::Cancelled);
    EXPECT_EQ(line.AsString(), MakeLType(clBlue, 2, psDot, 0).AsString());
}

// The dialog is opened without the wavy box, so its answered amplitude of 1.2 is dropped and the
// pen's 0.7 survives. The sample image is repainted on OK and left alone on Cancel, where all 480
// pixels stay black.
TEST(PickerEntries, APenOfWidthZeroOpensAtWidthOneKeepsItsWaveAndRedrawsItsSample)
{
    auto dialog = std::make_shared<FakeLineDialog>();
    test::ScopedRunner<ILineTypeDialogRunner> installed(SetLineTypeDialogRunner, dialog);
    TldPen pen;
    pen.MakePen(psSolid, clBlack, 0, 0.7);
    dialog->answer = MakeLType(clRed, 1, psSolid, 1.2);
    QImage image(40, 12, QImage::Format_RGB32);
    image.fill(Qt::black);

    EXPECT_EQ(SelectPenStyle(pen, image), TDialogAnswer::Accepted);
    EXPECT_EQ(dialog->openedOn.Width, 1);
    EXPECT_FALSE(dialog->openedWavyShown);
    EXPECT_EQ(pen.Width, 1);
    EXPECT_EQ(pen.Color, clRed);
    EXPECT_EQ(pen.WaveAmp, 0.7);
    EXPECT_EQ(test::RgbAt(image, 3, 3), test::kProbeWhite) << "the sample's white face";
    // Thresholds are used instead of one exact red, so pixels blended at the edge of the stroke
    // count too.
    EXPECT_GT(test::CountPixels(image, image.rect(), [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 100; }), 0);

    dialog->accept = false;
    pen.MakePen(psDot, clBlue, 2, 0);
    image.fill(Qt::black);
    EXPECT_EQ(SelectPenStyle(pen, image), TDialogAnswer::Cancelled);
    EXPECT_EQ(pen.Style, psDot);
    EXPECT_EQ(pen.Width, 2);
    EXPECT_EQ(test::CountColour(image, 0x000000), 40 * 12);
}

// The fake overwrites both strings whether or not it accepts, so the cancelled call shows that
// SelectSymbol keeps the dialog's values from the caller until OK.
TEST(PickerEntries, TheSymbolPickerReturnsBothReferencesOnlyOnOk)
{
    class FakeSymbolDialog : public ISymbolDialogRunner {
    public:
        bool HasDialog() const override { return true; }
        bool RunSymbolDialog(QString &file, QString &text, const TSymbolDialogOptions &o) override
        {
            options = o;
            file = QStringLiteral("other.sym");
            text = QStringLiteral("B/2/0/16777215/N");
            return accept;
        }
        bool accept = false;
        TSymbolDialogOptions options;
    };
    auto dialog = std::make_shared<FakeSymbolDialog>();
    test::ScopedRunner<ISymbolDialogRunner> installed(SetSymbolDialogRunner, dialog);
    QString file = QStringLiteral("a.sym");
    QString symbol = QStringLiteral("3/255");

    EXPECT_EQ(SelectSymbol(file, symbol, {true, true, true}), TDialogAnswer::Cancelled);
    EXPECT_EQ(file, QStringLiteral("a.sym"));
    EXPECT_EQ(symbol, QStringLiteral("3/255"));
    EXPECT_TRUE(dialog->options.CloseOnly);
    EXPECT_TRUE(dialog->options.ShowRaster);

    dialog->accept = true;
    EXPECT_EQ(SelectSymbol(file, symbol, {}), TDialogAnswer::Accepted);
    EXPECT_EQ(file, QStringLiteral("other.sym"));
    EXPECT_EQ(symbol, QStringLiteral("B/2/0/16777215/N"));
}

TEST(PickerEntries, SettingARunnerHandsBackTheOneItReplaces)
{
    class Editor : public TNoKeywordEditor {
    public:
        bool HasDialog() const override { return true; }
        bool RunKeywordEditor(QWidget *, const QString &keyword, int index) override
        {
            // True for one keyword and index only, so Accepted for Sand and Cancelled for Clay
            // show both that the arguments arrive and how the bool becomes an answer.
            return keyword == QStringLiteral("Sand") && index == 2;
        }
    };
    auto editor = std::make_shared<Editor>();
    // Kept for the last line, which puts it back for the tests that follow.
    std::shared_ptr<IKeywordEditorRunner> before = SetKeywordEditorRunner(editor);
    EXPECT_TRUE(KeywordEditorAvailable());
    EXPECT_EQ(ManageKeywords(nullptr, QStringLiteral("Sand"), 2), TDialogAnswer::Accepted);
    EXPECT_EQ(ManageKeywords(nullptr, QStringLiteral("Clay"), 2), TDialogAnswer::Cancelled);
    EXPECT_EQ(SetKeywordEditorRunner(nullptr), editor);
    EXPECT_FALSE(KeywordEditorAvailable()) << "nullptr puts the default back";
    SetKeywordEditorRunner(before);
}

} // namespace
} // namespace wm

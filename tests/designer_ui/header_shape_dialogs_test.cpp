// The property dialogs of the header shapes driven offscreen: the order of their
// edge checks, the line's end order, the pattern and symbol working copies, and
// the picture's kept proportions and file handling.
#include "design/ld_header_shapes.h"
#include "designer/ui/header_shape_dlgs.h"
#include "foundation/dna.h"
#include "image_probes.h"
#include "property_dialog_fixture.h"
#include "resources/ui/pat_picker_form.h"
#include "resources/ui/symbol_entry.h"
#include "test_support.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>

namespace wm {
namespace {

using test::FindControl;

// Opens the property dialogs of line, rectangle, pattern, symbol and picture items and checks what
// their Apply buttons write back. A test hands one of the items built in SetUp to Run with a
// lambda that types, clicks and applies, then compares the item and the messages recorded
// meanwhile. The pattern and symbol pickers are replaced by runners that answer at once, while
// file dialogs and message windows take their replies from the messages object, so a reply has to
// be set before the Run that uses it. Edges are typed in inches and stored in thousandths: 2
// becomes 2000.
QList<int> Box(const TRect &r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

// Accepts at once with a fixed record. The dialog gets the choice through the fill reference, and
// the bool argument plays no part in the answer.
class TAnsweringPatternPicker : public IPatternPickerRunner {
public:
    // The fixture library's square pattern, so the preview shows it.
    Pattern_Rec Answer = MakePatternRec(2, 1.0, 0x00FFFF, 0x0000FF, 2);
    bool RunPatternPicker(Pattern_Rec &fill, bool) override
    {
        fill = Answer;
        return true;
    }
};

class TAnsweringSymbolPicker : public ISymbolDialogRunner {
public:
    // Set to false, it plays a cancelled picker.
    bool Accept = true;
    // Slash-separated fields. The symbol test reads them back as bitmapped (B), index 3,
    // foreground 255, background 65535 and border on (Y).
    QString Answer = QStringLiteral("B/3/255/65535/Y");
    // The options of the latest call, kept so that a test can check them after the dialog has
    // closed.
    TSymbolDialogOptions Options;
    bool HasDialog() const override { return true; }
    bool RunSymbolDialog(QString &, QString &text, const TSymbolDialogOptions &options) override
    {
        Options = options;
        // The caller's text is written on acceptance only, so a cancelled pick leaves it exactly
        // as it was passed in.
        if (Accept)
            text = Answer;
        return Accept;
    }
};

class HeaderShapeDialogs : public test::TPropertyDialogTest {
protected:
    void SetUp() override
    {
        TPropertyDialogTest::SetUp();
        test::UseFixtureLibraries(*DNA);
        line = Make<TldLine>();
        rect = Make<TldRectangle>();
        rect->Location = TRect{1000, 1000, 2000, 1500};
        rect->FillBG = true;
        rect->Background = 0x80FFFF;
        pattern = Make<TldPattern>();
        pattern->Location = TRect{1000, 1000, 2000, 1500};
        symbol = Make<TldSymbol>();
        symbol->Location = TRect{1000, 1000, 1500, 1500};
        // No image is loaded here. The test that applies without a picture depends on that, and on
        // Left starting at 500.
        picture = Make<TldPicture>();
        picture->Location = TRect{500, 500, 1500, 1000};
    }
    // Saves a PNG of one solid colour in the test's directory and returns its path. With a single
    // colour, a scaled preview can still be checked by one pixel. A failed save is reported, but
    // the path is returned all the same.
    QString WritePicture(const QString &name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Queues an accepted file dialog for a later Run; a default TFileDialogAnswer plays the
    // cancelled one.
    void AnswerFile(const QString &path) { messages->FileAnswers.append(TFileDialogAnswer{true, path}); }
    // A click toggles a check box rather than setting it, so the result depends on the state the
    // dialog opened with.
    static void Tick(QWidget *d, const char *name) { FindControl<QAbstractButton>(d, name)->click(); }
    // Fills the four edges in inches.
    static void Edges(QWidget *d, const char *l, const char *t, const char *r, const char *b)
    {
        Type(d, "LeftIe", QString::fromLatin1(l));
        Type(d, "TopIe", QString::fromLatin1(t));
        Type(d, "RightIe", QString::fromLatin1(r));
        Type(d, "BottomIe", QString::fromLatin1(b));
    }

    // Declared before its runner because members are initialised in declaration order and the
    // runner takes this pointer. Destruction runs the other way round, so the runner goes first.
    std::shared_ptr<TAnsweringPatternPicker> patterns = std::make_shared<TAnsweringPatternPicker>();
    test::ScopedRunner<IPatternPickerRunner> patternRunner{SetPatternPickerRunner, patterns};
    std::shared_ptr<TAnsweringSymbolPicker> symbols = std::make_shared<TAnsweringSymbolPicker>();
    test::ScopedRunner<ISymbolDialogRunner> symbolRunner{SetSymbolDialogRunner, symbols};
    TldLine *line = nullptr;
    TldRectangle *rect = nullptr;
    TldPattern *pattern = nullptr;
    TldSymbol *symbol = nullptr;
    TldPicture *picture = nullptr;
};

// The right end is typed first: (4, 1), then (2, 3). Apply has to swap whole points instead of
// sorting each coordinate, so the left end keeps its own y. Top 3000 therefore exceeds Bottom
// 1000, and TopLeft tells which way the line slopes.
TEST_F(HeaderShapeDialogs, LineIsStoredLeftEndFirst)
{
    EXPECT_TRUE(Run(
        *line,
        [&](QWidget *d) {
            Type(d, "X1Ie", QStringLiteral("4"));
            Type(d, "Y1Ie", QStringLiteral("1"));
            Type(d, "X2Ie", QStringLiteral("2"));
            Type(d, "Y2Ie", QStringLiteral("3"));
            Apply(d);
        },
        QStringLiteral("header-line-setup")));
    EXPECT_EQ(line->Location.Left, 2000);
    EXPECT_EQ(line->Location.Top, 3000);
    EXPECT_EQ(line->Location.Right, 4000);
    EXPECT_EQ(line->Location.Bottom, 1000);
    EXPECT_FALSE(line->TopLeft); // the left end is the lower one
}

// Which check each dialog makes first, and that equal edges pass.
TEST_F(HeaderShapeDialogs, EdgeChecksInEachDialogsOrder)
{
    // The trailing blanks are part of the texts: the trimmed forms are compared first, then the
    // untrimmed ones are looked for in the window's memo.
    const QString leftRect = QStringLiteral("The Left edge value must be less than the Right edge value. ");
    const QString topRect = QStringLiteral("The Top edge value must be less than the Bottom edge value. ");
    const QString topPat = QStringLiteral("The Bottom must be lower than the Top.");
    const QString leftPat = QStringLiteral("The Left edge value must be lower than the Right edge value.");
    struct Case {
        const char *name;
        TldBase *item;
        QString bothCrossed; // the warning when left > right and top > bottom
        QString topOnly;
    };
    // The pattern expects the same text twice because it checks top against bottom first; the
    // others check left against right first.
    const Case cases[] = {
        {"rectangle", rect, leftRect, topRect},
        {"pattern", pattern, topPat, topPat},
        {"symbol", symbol, leftRect, topRect},
        {"picture", picture, leftRect, topRect},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TRect before = c.item->Location;
        // Without this, the windows of the previous item would be counted again.
        messages->Windows.clear();
        EXPECT_FALSE(Run(*c.item, [&](QWidget *d) {
            // Left 3 > right 2 and top 3 > bottom 2, so the one warning that appears shows which
            // check runs first. A refused Apply keeps the dialog open, and the second set (left 1
            // < right 2, top still 3 > 2) is typed into the same dialog.
            Edges(d, "3", "3", "2", "2");
            Apply(d);
            Edges(d, "1", "3", "2", "2");
            Apply(d);
        }));
        EXPECT_EQ(StatusWarnings(), (QStringList{c.bothCrossed.trimmed(), c.topOnly.trimmed()}));
        // The left-first dialogs' texts keep their trailing blank.
        if (c.bothCrossed == leftRect) {
            // The count is asserted because the next lines index into the list.
            ASSERT_EQ(messages->Windows.size(), 2);
            EXPECT_TRUE(messages->Windows[0].MemoText.contains(leftRect));
            EXPECT_TRUE(messages->Windows[1].MemoText.contains(topRect));
        }
        EXPECT_EQ(Box(c.item->Location), Box(before));
    }
    // Equal edges pass (the picture would ask for a picture: not here).
    for (TldBase *item : {static_cast<TldBase *>(rect), static_cast<TldBase *>(pattern),
                          static_cast<TldBase *>(symbol)}) {
        messages->Windows.clear();
        EXPECT_TRUE(Run(
            *item,
            [&](QWidget *d) {
                // Left equals right at 2 and top equals bottom at 1. Only truly crossed edges are
                // refused, so a box of zero width and height is stored.
                Edges(d, "2", "1", "2", "1");
                Apply(d);
            },
            item == rect ? QStringLiteral("header-rectangle-setup") : QString()));
        EXPECT_TRUE(StatusWarnings().isEmpty());
        EXPECT_EQ(Box(item->Location), (QList<int>{2000, 1000, 2000, 1000}));
    }
}

// The dialog edits a working copy. The first Run picks a pattern and unticks the frame but closes
// without Apply, so the item must keep both values; the second repeats the changes and applies
// them.
TEST_F(HeaderShapeDialogs, PatternPickedAndFramedReachTheItemOnlyThroughApply)
{
    pattern->Frame = true;
    EXPECT_FALSE(Run(*pattern, [&](QWidget *d) {
        Click(d, "PatternBtn");
        Tick(d, "PatFrameCb");
        Close(d);
    }));
    // Nothing in this test set PatIndex, so 1 is what the item started with, not the 2 the picker
    // answered.
    EXPECT_EQ(pattern->PatIndex, 1);
    EXPECT_TRUE(pattern->Frame);

    EXPECT_TRUE(Run(
        *pattern,
        [&](QWidget *d) {
            // Clicking the preview image opens the picker just as the button does.
            Click(d, "PatternImg");
            // The item's frame is still on after the closed dialog, so this one click turns it
            // off.
            Tick(d, "PatFrameCb");
            Apply(d);
        },
        QStringLiteral("header-pattern-setup")));
    // These mirror the picker's record: index 2, density 1.0, background 0x00FFFF, foreground
    // 0x0000FF and line width 2.
    EXPECT_EQ(pattern->PatIndex, 2);
    EXPECT_DOUBLE_EQ(pattern->PatDensity, 1.0);
    EXPECT_EQ(pattern->PatLineWidth, 2);
    EXPECT_EQ(pattern->Background, TColor(0x00FFFF));
    EXPECT_EQ(pattern->Foreground, TColor(0x0000FF));
    EXPECT_FALSE(pattern->Frame);
}

TEST_F(HeaderShapeDialogs, SymbolFrameBoxWinsOverTheSymbolsBorder)
{
    symbol->Frame = true;
    EXPECT_TRUE(Run(
        *symbol,
        [&](QWidget *d) {
            Click(d, "SymbolBtn"); // a bitmapped symbol with its border on
            // The box stays ticked after the pick, in line with the answer's Y. Unticking it
            // afterwards must decide the stored Frame, although the picked symbol still has its
            // border on.
            EXPECT_TRUE(FindControl<QCheckBox>(d, "SymFrameCb")->isChecked());
            Tick(d, "SymFrameCb");
            Apply(d);
        },
        QStringLiteral("header-symbol-setup")));
    EXPECT_TRUE(symbols->Options.ShowColor);
    EXPECT_TRUE(symbols->Options.ShowRaster);
    EXPECT_FALSE(symbols->Options.CloseOnly);
    EXPECT_TRUE(symbol->SymBmp);
    EXPECT_EQ(symbol->SymIndex, 3);
    EXPECT_EQ(symbol->Foreground, TColor(255));
    EXPECT_EQ(symbol->Background, TColor(65535));
    EXPECT_FALSE(symbol->Frame);

    // A cancelled picker keeps the symbol; a vector one stores its number and colour.
    symbols->Accept = false;
    // Written straight to the item, so the next dialog opens on a vector symbol with values unlike
    // those in the picker's answer.
    symbol->SymBmp = false;
    symbol->SymIndex = 9;
    symbol->Foreground = 0x112233;
    // Run is true because Apply still goes through after the cancelled pick; the dialog must write
    // back the symbol it was opened with.
    EXPECT_TRUE(Run(*symbol, [&](QWidget *d) {
        Click(d, "SymbolBtn");
        Apply(d);
    }));
    EXPECT_FALSE(symbol->SymBmp);
    EXPECT_EQ(symbol->SymIndex, 9);
    EXPECT_EQ(symbol->Foreground, TColor(0x112233));
}

TEST_F(HeaderShapeDialogs, PictureKeepsItsProportionsUnlessStretched)
{
    AnswerFile(WritePicture(QStringLiteral("wide.png"), 400, 200));
    EXPECT_TRUE(Run(
        *picture,
        [&](QWidget *d) {
            // The typed bottom of 7 is to be overruled. Width is 3 - 1 = 2 and the image is 400 by
            // 200, a ratio of 2, so the height is 2 / 2 = 1 and the bottom 0.5 + 1 = 1.5.
            Edges(d, "1", "0.5", "3", "7");
            Click(d, "SelectBTN"); // loads and applies at once
            EXPECT_EQ(TextOf(d, "BottomIe"), QStringLiteral("1.5"));
        },
        QStringLiteral("header-graphic-setup")));
    ASSERT_TRUE(picture->HasImage());
    EXPECT_DOUBLE_EQ(picture->WHAspectRatio, 2.0);
    EXPECT_EQ(Box(picture->Location), (QList<int>{1000, 500, 3000, 1500}));

    // Stretched, the bottom edit is taken as it is.
    EXPECT_TRUE(Run(*picture, [&](QWidget *d) {
        // With proportions kept, the bottom would go back to 1.5; stretched, the typed 4 is stored
        // as 4000.
        Tick(d, "StretchCb");
        Type(d, "BottomIe", QStringLiteral("4"));
        Apply(d);
    }));
    EXPECT_TRUE(picture->Stretch);
    EXPECT_EQ(picture->Location.Bottom, 4000);
}

TEST_F(HeaderShapeDialogs, AnUnreadableOrCancelledPictureKeepsTheOldOne)
{
    AnswerFile(WritePicture(QStringLiteral("wide.png"), 400, 200));
    EXPECT_TRUE(Run(*picture, [&](QWidget *d) { Click(d, "SelectBTN"); }));
    ASSERT_TRUE(picture->HasImage());

    const QString damaged = dir.filePath(QStringLiteral("damaged.png"));
    // A valid eight-byte PNG signature followed by 20 bytes of text: the file starts like a PNG
    // but cannot be decoded.
    test::WriteBytes(damaged, QByteArray("\x89PNG\r\n\x1a\nnot a picture at all", 28));
    AnswerFile(damaged);
    // Cleared so that the single message expected below comes from the failed load.
    messages->Seen.clear();
    // Selecting normally applies at once, but after a failed load nothing is applied and Run
    // returns false.
    EXPECT_FALSE(Run(*picture, [&](QWidget *d) { Click(d, "SelectBTN"); }));
    ASSERT_TRUE(picture->HasImage());
    EXPECT_EQ(picture->Picture->Width(), 400);
    // The loader says which file it could not read.
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_TRUE(messages->Seen[0].Text.contains(damaged)) << messages->Seen[0].Text.toStdString();
    EXPECT_DOUBLE_EQ(picture->WHAspectRatio, 2.0);
}

// The three runs build on each other: the first two must leave the picture without an image, or
// the third would no longer be asked.
TEST_F(HeaderShapeDialogs, WithoutAPictureApplyAsksAndYesOpensTheFileDialog)
{
    // No: nothing changes.
    messages->WindowAnswers = {mrNo};
    EXPECT_FALSE(Run(*picture, [&](QWidget *d) {
        Type(d, "LeftIe", QStringLiteral("0.25"));
        Apply(d);
    }));
    EXPECT_EQ(picture->Location.Left, 500);
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_TRUE(messages->Windows[0].MemoText.contains(QStringLiteral("No Picture has been selected.")));
    EXPECT_TRUE(messages->Windows[0].MemoText.contains(QStringLiteral("Do you want to select a picture?")));

    // Yes, then the file dialog cancelled: saved without a picture.
    messages->WindowAnswers = {mrYes};
    // A default answer is a cancelled file dialog.
    messages->FileAnswers.append(TFileDialogAnswer{});
    EXPECT_TRUE(Run(*picture, [&](QWidget *d) {
        Type(d, "LeftIe", QStringLiteral("0.25"));
        Apply(d);
    }));
    // The list is not cleared between the runs, so a count of one also shows that answering No
    // opened no file dialog.
    EXPECT_EQ(messages->FileDialogs.size(), 1);
    EXPECT_EQ(picture->Location.Left, 250);
    EXPECT_FALSE(picture->HasImage());

    // Yes, then a file: the picture arrives and its proportions hold.
    messages->WindowAnswers = {mrYes};
    AnswerFile(WritePicture(QStringLiteral("tall.png"), 100, 200));
    EXPECT_TRUE(Run(*picture, [&](QWidget *d) {
        // Width is 2 - 1 = 1 and the 100 by 200 image has a ratio of 0.5, so the height is 1 / 0.5
        // = 2 and the bottom moves from the typed 1 to 3.
        Edges(d, "1", "1", "2", "1");
        Apply(d);
    }));
    ASSERT_TRUE(picture->HasImage());
    EXPECT_EQ(Box(picture->Location), (QList<int>{1000, 1000, 2000, 3000}));
}

TEST_F(HeaderShapeDialogs, CameraSizedPictureLoadsAndPreviews)
{
    AnswerFile(WritePicture(QStringLiteral("camera.png"), 6000, 4000));
    QImage preview;
    EXPECT_TRUE(Run(*picture, [&](QWidget *d) {
        Click(d, "SelectBTN");
        // Copied into an image inside the lambda, while the dialog and its label are still there.
        preview = FindControl<QLabel>(d, "HEadImg")->pixmap().toImage();
    }));
    ASSERT_TRUE(picture->HasImage());
    EXPECT_EQ(picture->Picture->Width(), 6000);
    ASSERT_FALSE(preview.isNull());
    EXPECT_LE(preview.width(), 160);
    // The source is one solid colour, so scaling cannot change the centre pixel; a blank preview
    // would fail here.
    EXPECT_EQ(preview.pixelColor(preview.width() / 2, preview.height() / 2), QColor(Qt::darkGreen));
}

} // namespace
} // namespace wm

// The pattern designer driven with the mouse and keys on its design area, its
// clipboard, import and options, offscreen.
#include "resources/ui/designer_form.h"
#include "resources/ui/pat_gx_options_form.h"

#include "image_probes.h"
#include "pattern_dialogs_fixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QApplication>
#include <QSplitter>

namespace wm {
namespace {

// Opens one designer on the system patterns for each test and drives its design area in pattern
// units. At maps a pattern point to the widget, the mouse helpers act there, and Vertices reads
// the graphics back in pattern units, so a stroke at round hundreds can be compared as text.
class PatternDesigner : public test::TPatternDialogTest {
protected:
    void SetUp() override
    {
        TPatternDialogTest::SetUp();
        form = std::make_unique<TDesignerFrm>();
        // The list and index go in before show; the title, for one, is built from the index.
        form->patterns = &GetSystemPatternList();
        form->patindex = 5;
        form->show();
        // Read after show, when the layout has sized the area; At scales by these two and would be
        // off after a resize.
        W = form->DesignArea->width();
        H = form->DesignArea->height();
    }
    void TearDown() override
    {
        // The form goes first, while what the base fixture set up still exists.
        form.reset();
        TPatternDialogTest::TearDown();
    }
    // The screen point of a pattern point.
    QPoint At(int x, int y) const { return PatternPointToDesign({x, y}, W, H); }
    void Press(QPoint p) { QTest::mousePress(form->DesignArea, Qt::LeftButton, Qt::NoModifier, p); }
    void Release(QPoint p) { QTest::mouseRelease(form->DesignArea, Qt::LeftButton, Qt::NoModifier, p); }
    void Stroke(QPoint from, QPoint to)
    {
        Press(from);
        QTest::mouseMove(form->DesignArea, to);
        Release(to);
    }
    void ClickAt(QPoint p) { Stroke(p, p); }
    // A 200 by 200 filled rectangle from (x, y), selected afterwards.
    TBaseGraphic *Rectangle(int x, int y)
    {
        // Corners at multiples of 100 come through snapping unchanged. The click in the middle
        // needs the Select tool, otherwise it would draw. The new graphic is the last in the list;
        // null means the pattern is empty.
        form->SetDrawMode(dmFillRect);
        Stroke(At(x, y), At(x + 200, y + 200));
        form->SetDrawMode(dmSelect);
        ClickAt(At(x + 100, y + 100));
        return form->Pat->Count() ? form->Pat->Items(form->Pat->Count() - 1) : nullptr;
    }
    static QString Vertices(const TBaseGraphic &g)
    {
        QStringList out;
        for (int i = 0; i < g.VCount(); ++i)
            out << QStringLiteral("(%1,%2)").arg(g.Vertices(i).x()).arg(g.Vertices(i).y());
        return out.join(QLatin1Char(' '));
    }

    std::unique_ptr<TDesignerFrm> form;
    int W = 0, H = 0;
};

TEST_F(PatternDesigner, StrokesBuildAPolylineAndASingleClickLeavesNothing)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Pattern Index 5"));
    form->SetDrawMode(dmLine);
    ClickAt(At(700, 700));
    EXPECT_EQ(form->Pat->Count(), 0) << "a single click on an empty area leaves nothing";
    EXPECT_EQ(form->DrawMode, dmLine);

    // Each stroke starts where the one before ended and adds one vertex, so three strokes make
    // four. The click on the last point ends the line without adding (900,900) twice.
    Stroke(At(100, 100), At(500, 100));
    Stroke(At(500, 100), At(500, 600));
    Stroke(At(500, 600), At(900, 900));
    ClickAt(At(900, 900));
    ASSERT_EQ(form->Pat->Count(), 1);
    EXPECT_EQ(Vertices(*form->Pat->Items(0)), QStringLiteral("(100,100) (500,100) (500,600) (900,900)"));
    EXPECT_EQ(form->DrawMode, dmLine) << "the tool stays active";
    EXPECT_EQ(form->CurrentGraphic, nullptr);

    // Choosing the circle tool in the middle of a line ends the line and makes the
    // circle tool active.
    Stroke(At(100, 1000), At(600, 1000));
    // The line is still open after one stroke; the tool button has to close it and keep its two
    // vertices.
    ASSERT_NE(form->CurrentGraphic, nullptr);
    QTest::mouseClick(Find<QToolButton>(form.get(), "CircleBtn"), Qt::LeftButton);
    EXPECT_EQ(form->DrawMode, dmCircle);
    EXPECT_EQ(form->CurrentGraphic, nullptr);
    ASSERT_EQ(form->Pat->Count(), 2);
    EXPECT_EQ(form->Pat->Items(1)->VCount(), 2);
}

TEST_F(PatternDesigner, ShapesSnapAndAClickMakesTwentyUnitsAroundThePoint)
{
    form->SetDrawMode(dmCircle);
    // (1240, 260) snaps to (1200, 300); a click without dragging.
    const QPoint p = At(1240, 260);
    ClickAt(p);
    ASSERT_EQ(form->Pat->Count(), 1);
    const TBaseGraphic *circle = form->Pat->Items(0);
    EXPECT_EQ(circle->gType, gxCircle);
    // Ten units each way from the snapped centre: 1200 - 10 = 1190 and 300 + 10 = 310.
    EXPECT_EQ(Vertices(*circle), QStringLiteral("(1190,290) (1210,310)"));
    EXPECT_EQ(circle->FillStyle, bsClear);
    // Without snapping the point is kept as mapped.
    form->SnapCb->setChecked(false);
    form->SetDrawMode(dmFillRect);
    // With snapping on, 330 would have become 300.
    Stroke(At(330, 330), At(630, 930));
    ASSERT_EQ(form->Pat->Count(), 2);
    EXPECT_EQ(Vertices(*form->Pat->Items(1)), QStringLiteral("(330,330) (630,930)"));
    EXPECT_EQ(form->Pat->Items(1)->FillStyle, bsSolid);
}

TEST_F(PatternDesigner, ArrowKeysNudgeTheSelection)
{
    TBaseGraphic *rect = Rectangle(400, 400);
    ASSERT_NE(rect, nullptr);
    ASSERT_EQ(form->Select.Count(), 1);
    // The step depends on the modifier: Ctrl moves 50, Alt 100 and a plain arrow 10. Pattern y
    // grows upwards, so Down takes 400 to 300.
    QTest::keyClick(form->DesignArea, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Vertices(*rect), QStringLiteral("(450,400) (650,600)"));
    QTest::keyClick(form->DesignArea, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Vertices(*rect), QStringLiteral("(450,300) (650,500)"));
    QTest::keyClick(form->DesignArea, Qt::Key_Left);
    EXPECT_EQ(Vertices(*rect), QStringLiteral("(440,300) (640,500)"));
}

TEST_F(PatternDesigner, CutThenPastePutsTheGraphicsBackAndPastesStepOn)
{
    TBaseGraphic *rect = Rectangle(400, 400);
    ASSERT_NE(rect, nullptr);
    const QString where = Vertices(*rect);
    form->CutBtn->click();
    EXPECT_EQ(form->Pat->Count(), 0);
    EXPECT_EQ(form->Select.Count(), 0);
    ASSERT_TRUE(form->PasteBtn->isEnabled());
    // After a cut the first paste has no offset, because the original is gone; the second moves by
    // 100 each way, from (400,400) to (500,500).
    form->PasteBtn->click();
    ASSERT_EQ(form->Pat->Count(), 1);
    EXPECT_EQ(Vertices(*form->Pat->Items(0)), where) << "cut and paste restore the place";
    form->PasteBtn->click();
    ASSERT_EQ(form->Pat->Count(), 2);
    EXPECT_EQ(Vertices(*form->Pat->Items(1)), QStringLiteral("(500,500) (700,700)"));
    EXPECT_EQ(form->Select.Count(), 1);

    // A copy that would reach beyond 1500 lands 100 right of the copied graphic.
    form->ClearBtn->click();
    // This rectangle already ends at 1500. Its copy is shifted in x alone, from 1300 to 1400, and
    // y stays at 300, so it may reach 1600.
    TBaseGraphic *edge = Rectangle(1300, 300);
    ASSERT_NE(edge, nullptr);
    form->CopyBtn->click();
    form->PasteBtn->click();
    ASSERT_EQ(form->Pat->Count(), 2);
    EXPECT_EQ(Vertices(*form->Pat->Items(1)), QStringLiteral("(1400,300) (1600,500)"));
    EXPECT_EQ(form->Offsets.X, 200);
    EXPECT_EQ(form->Offsets.Y, 100);
}

TEST_F(PatternDesigner, AClipboardDocumentOfAnotherRootPastesNothingButAdvancesTheOffsets)
{
    StreamToClipboard(PatternClipboardFormat,
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?><COPY><LINE><VERTICES><VERTEX X=\"0\" Y=\"0\"/>"
                      "<VERTEX X=\"100\" Y=\"100\"/></VERTICES></LINE></COPY>");
    ASSERT_TRUE(form->PasteBtn->isEnabled());
    // The clipboard format is enough to enable Paste; the root element matters during the paste.
    // COPY holds a well-formed LINE, yet nothing is added, while both offsets still move on to
    // 200.
    form->PasteBtn->click();
    EXPECT_EQ(form->Pat->Count(), 0);
    EXPECT_EQ(form->Offsets.X, 200);
    EXPECT_EQ(form->Offsets.Y, 200);
    // Another program's clipboard: Paste is off.
    QGuiApplication::clipboard()->setText(QStringLiteral("text"));
    EXPECT_FALSE(form->PasteBtn->isEnabled());
}

TEST_F(PatternDesigner, ImportAsksAgainAfterAnInvalidIndex)
{
    // The answers are used in order: abc isn't a number, 9 lies outside 1..5, and 4 is accepted,
    // which ends the asking.
    messages->InputAnswers << TInputBoxAnswer{true, QStringLiteral("abc")} << TInputBoxAnswer{true, QStringLiteral("9")}
                           << TInputBoxAnswer{true, QStringLiteral("4")};
    form->ImportBtn->click();
    ASSERT_EQ(messages->InputBoxes.size(), 3);
    EXPECT_EQ(messages->InputBoxes[0].Caption, QStringLiteral("Import Existing Symbol"));
    EXPECT_EQ(messages->InputBoxes[0].Prompt, QStringLiteral("Index number for pattern to be imported (1..5)"));
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("\"abc\" is not a valid pattern index."),
                                    QStringLiteral("\"9\" is not a valid pattern index.")}));
    ASSERT_EQ(form->Pat->Count(), 1);
    EXPECT_EQ(form->Pat->Items(0)->gType, gxCircle);
    // Cancelling the input box changes nothing.
    form->ImportBtn->click();
    EXPECT_EQ(form->Pat->Count(), 1);
}

TEST_F(PatternDesigner, OkInTheMiddleOfAPolygonHandsBackNoGraphicWithFewerThanTwoVertices)
{
    form->SetDrawMode(dmPoly);
    Stroke(At(100, 100), At(600, 100));
    form->SetDrawMode(dmFillPoly);
    Press(At(800, 800)); // a new polygon with its first vertex, the mouse still down
    // A graphic being drawn is already in the pattern, so OK has to drop the one-vertex polygon
    // before handing the pattern back.
    EXPECT_EQ(form->Pat->Count(), 2);
    form->OkBtn->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    ASSERT_EQ(form->Pat->Count(), 1);
    EXPECT_EQ(form->Pat->Items(0)->VCount(), 2);
}

TEST_F(PatternDesigner, OptionsOfThePopupMenuOpenTheRegisteredDialog)
{
    InstallPatternDialogs();
    form->SetDrawMode(dmCircle);
    Stroke(At(400, 400), At(600, 800));
    form->SetDrawMode(dmSelect);
    // (500, 600) is the middle of the circle; pressing there makes it the graphic that Options
    // works on.
    QTest::mousePress(form->DesignArea, Qt::RightButton, Qt::NoModifier, At(500, 600));
    ASSERT_TRUE(form->PopupMenu->isVisible());
    ASSERT_TRUE(form->OptionsItem->isEnabled());
    form->PopupMenu->hide();
    test::DriveNextModal(
        [](QWidget *dialog) {
            auto *options = qobject_cast<TPatGxOptionsFrm *>(dialog);
            ASSERT_NE(options, nullptr);
            EXPECT_EQ(options->windowTitle(), QStringLiteral("Options"));
            // The dialog shows hundreds of units: 200 wide is 2.00 and 400 high is 4.00.
            EXPECT_EQ(options->WidthEd->text(), QStringLiteral("2.00"));
            EXPECT_EQ(options->HeightEd->text(), QStringLiteral("4.00"));
            EXPECT_TRUE(options->pnlFill->isVisible());
            EXPECT_FALSE(options->pnlSmooth->isVisible());
            test::SaveScreenshot(options, QStringLiteral("pattern-options"));
            Type(options, "WidthEd", QStringLiteral("1.00"));
            options->OkBtn->click();
        });
    // The trigger returns after the dialog closes. The new width of 100 is laid around the centre
    // x 500, giving 450 to 550, and y is untouched.
    form->OptionsItem->trigger();
    EXPECT_EQ(Vertices(*form->Pat->Items(0)), QStringLiteral("(450,400) (550,800)"));
}

TEST_F(PatternDesigner, TheAreaStaysSquareThePreviewFollowsAndTheImagePanelFoldsToItsHeights)
{
    auto square = [this] {
        const QSize area = form->DesignArea->size();
        const QSize panel = form->DesignPanel->size();
        EXPECT_EQ(area.width(), area.height());
        // The side is the smaller of the panel's two measures, so the square fits whichever way
        // the panel is stretched.
        EXPECT_EQ(area.width(), std::min(panel.width(), panel.height()));
    };
    auto previewFillsItsPanel = [this] {
        const QRect panel = form->PreviewPanel->rect();
        // 8 pixels are free on the left, right and bottom and none at the top: a panel 300 by 200
        // gives an image of 284 by 192. The pixmap is checked too, since a stale one would keep
        // the old size.
        EXPECT_EQ(form->PreviewImage->geometry(), QRect(8, 0, panel.width() - 16, panel.height() - 8));
        EXPECT_EQ(form->PreviewImage->pixmap().size(), form->PreviewImage->size());
    };
    ASSERT_NE(form->Splitter, nullptr);
    EXPECT_EQ(form->Splitter->indexOf(form->DesignPanel), 0);
    square();
    EXPECT_EQ(form->DesignArea->width(), 450) << "the window opens with the area at its own size";
    EXPECT_EQ(form->DesignPanel->width(), 450);
    previewFillsItsPanel();

    // Folded, the image panel ends 8 pixels below the brightness caption in its row.
    EXPECT_FALSE(form->BackgroundImageBtn->isChecked());
    // QRect::bottom() is y + height - 1, so 1 is added to get the edge before the 8 pixels of
    // margin.
    EXPECT_EQ(form->ImagePanel->height(), form->BrightnessLbl->geometry().bottom() + 1 + 8);
    form->BackgroundImageBtn->setChecked(true);
    // The layout is applied in the event loop; measured without this, the widgets could still have
    // their old geometry.
    QApplication::processEvents();
    EXPECT_GE(form->ImagePanel->height(), 180);
    // Expanded, nothing of the panel is cut off by the window's edges.
    for (QWidget *w : std::initializer_list<QWidget *>{form->ImageFileEd, form->ImageBrowseBtn, form->HOffsetEd,
                                                      form->VOffsetEd, form->HSizeEd, form->VSizeEd,
                                                      form->BrightnessTb, form->BrightnessLbl}) {
        // Positions are relative to a widget's parent, so the corner is mapped to the window
        // first.
        const QRect shown(w->mapTo(form.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(form->rect().contains(shown)) << w->objectName().toStdString();
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
    }
    test::SaveScreenshot(form.get(), QStringLiteral("pattern-designer-expanded"));

    // A larger window: a larger square, a new preview and the Select tool.
    TDesignerFrm::Copy(*GetSystemPatternList().Items(2), *form->Pat);
    // Line is chosen so that the return to Select on resizing shows up.
    form->SetDrawMode(dmLine);
    const int side = form->DesignArea->width();
    form->resize(form->width() + 120, form->height() + 120);
    QApplication::processEvents();
    EXPECT_GT(form->DesignArea->width(), side);
    square();
    previewFillsItsPanel();
    EXPECT_EQ(form->DrawMode, dmSelect);
    EXPECT_GT(test::CountInk(form->PreviewImage->pixmap().toImage()), 0);

    // Dragging the splitter gives the preview the room taken from the design area.
    const int previewWidth = form->PreviewImage->width();
    form->Splitter->setSizes({form->DesignPanel->width() - 60, form->PreviewPanel->width() + 60});
    // setSizes doesn't emit splitterMoved, which a drag by the user would, so the signal is sent
    // by hand.
    emit form->Splitter->splitterMoved(form->DesignPanel->width(), 1);
    QApplication::processEvents();
    square();
    EXPECT_EQ(form->PreviewImage->width(), previewWidth + 60);
    previewFillsItsPanel();
}

TEST_F(PatternDesigner, PreviewTilesTracingImageAndPicture)
{
    TDesignerFrm::Copy(*GetSystemPatternList().Items(2), *form->Pat);
    // Copy changes the pattern directly, without a drawing action, so the preview is refreshed by
    // hand.
    form->UpdatePreview();
    const QImage preview = form->PreviewImage->pixmap().toImage();
    EXPECT_GT(test::CountInk(preview), 0);
    // A tracing image under the drawing.
    QImage trace(60, 60, QImage::Format_RGB32);
    trace.fill(QColor(0, 160, 0));
    const QString file = dir.filePath(QStringLiteral("trace.png"));
    ASSERT_TRUE(trace.save(file));
    form->BackgroundImageBtn->setChecked(true);
    form->ImageFileEd->setText(file);
    form->DisplayImageCb->setChecked(true);
    form->BrightnessTb->setValue(40);
    // Without a loaded image the colour checks below would measure the bare background.
    ASSERT_FALSE(form->Image.isNull());
    const QImage area = form->DesignArea->grab().toImage();
    const QRgb corner = test::RgbAt(area, 20, 20); // beside the pattern and the grid dots
    // The file's green is 160; lightening must raise it, and red may rise from 0 as well but has
    // to stay below green or the hue would be lost.
    EXPECT_GT(qGreen(corner), 160) << "lightened";
    EXPECT_LT(qRed(corner), qGreen(corner));
    test::SaveScreenshot(form.get(), QStringLiteral("pattern-designer"));
}

} // namespace
} // namespace wm

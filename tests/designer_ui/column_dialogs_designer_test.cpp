// The column dialogs reached through the designer page: registered for their
// kinds, opened by a double click on a column, applied on the surface and undone.
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_base_list.h"
#include "design/ld_body_lines.h"
#include "design/ld_controller.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_histogram.h"
#include "design/ld_legends.h"
#include "design/ld_lithology.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_registry.h"
#include "design/ld_simple_columns.h"
#include "design/ld_text_columns.h"
#include "design/ld_undo.h"
#include "design/ui/ld_item_list_view.h"
#include "design/ui/ld_item_widget.h"
#include "design/ui/scroll_track.h"
#include "design/ui/section_surface_widget.h"
#include "designer/ui/designer_kinds.h"
#include "designer/ui/log_design_vert_frm.h"
#include "designer/ui/property_dlg.h"
#include "design_dialogs_fixture.h"

#include "platform/xml_tree.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QMap>
#include <QSet>
#include <QTimer>

#include <memory>

namespace wm {
namespace {

// Runs the real designer page with the design and dialog kinds registered, and reaches the dialogs
// by mouse clicks, tool actions and the items' own ModifyProperties. Those calls block while a
// modal dialog is up, so each test first arranges an answer, either one handler through
// DriveNextModal or a TModalAnswerer that polls on a timer. The tests then compare the item, its
// widget, the item list, the undo count and the modified flag with their state before. The kinds
// are registered globally, so TearDown has to put them back.
class ColumnDialogsInTheDesigner : public test::TDesignDialogTest {
protected:
    void SetUp() override
    {
        TDesignDialogTest::SetUp();
        // Both are off so that neither the place of a clicked column nor the screenshots depend on
        // the grid.
        DNA->SnapEnabled = false;
        DNA->SnapGridVisible = false;
        RegisterDesignKinds();
        RegisterDesignerKinds();
        page = std::make_unique<TLogDesignVertFrm>();
        page->resize(1280, 860);
        page->show();
        // A failure here skips the test body, so no test runs with c still null. TearDown runs all
        // the same.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        c = page->Controller();
    }
    void TearDown() override
    {
        // The page goes first, while the kinds its items and dialogs came from are still
        // registered.
        page.reset();
        ClearPropertyDialogs();
        ClearDesignKinds();
        // The design kinds are registered again after clearing, so later tests in the same process
        // find them. The property dialogs stay unregistered.
        RegisterDesignKinds();
        TDesignDialogTest::TearDown();
    }

    std::unique_ptr<TLogDesignVertFrm> page;
    TldController *c = nullptr;
};

TEST_F(ColumnDialogsInTheDesigner, EveryColumnKindOfTheseDialogsHasOne)
{
    for (DesignType kind :
         {ldCurve, ldHistogram, ldHistValues, ldCrossFill, ldTextCol, ldVertText, ldIntervalText, ldLith, ldLithDesc})
        EXPECT_TRUE(HasPropertyDialog(kind)) << int(kind);
}

// Follows one column through its life: drawn with the tool, opened by a double click, widened by
// one inch, applied and undone.
TEST_F(ColumnDialogsInTheDesigner, ADoubleClickOpensTheCurveDialogAndApplyResizesTheColumnInOneUndoStep)
{
    page->Set_Designer(dBody);
    page->ToolActions[ldCurve]->trigger();
    TSectionSurfaceWidget *surface = page->Part[dBody].Scroll_Box->SurfaceWidget();
    // The new column's own dialog step: applied as it comes.
    test::DriveNextModal([](QWidget *d) {
        ASSERT_NE(d, nullptr);
        test::ClickControl(d, "ApplyBtn");
        test::ClickControl(d, "CloseBtn");
    });
    // Placing the column opens its dialog at once, so this call returns only after the handler
    // above has closed it.
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(60, 50));
    // A new item is appended, so the last entry of the list is the column just drawn.
    auto *curve = dynamic_cast<TldCurve *>(c->OList->Items(c->OList->Count() - 1));
    ASSERT_NE(curve, nullptr);
    // A copy, since Apply changes the rectangle in the item.
    const TRect before = curve->Location;
    TldItemWidget *widget = surface->ItemWidget(curve);
    ASSERT_NE(widget, nullptr);
    const int widthBefore = widget->width();
    // Counted after the column was made, so that its own undo step is not mistaken for the one
    // from Apply.
    const int undoBefore = c->Undo->Count();
    // Making the column may have set the flag, so it is cleared for the check after Apply to mean
    // something.
    page->SetModified(false);

    // The item list's "Right" column, as the Item View shows it.
    const auto listedRight = [this, curve] {
        // The row is looked up on every call instead of being kept, and an item without a row
        // gives an empty text.
        const QTreeWidgetItem *row = page->EntList->RowAt(c->ListView->IndexOf(curve));
        return row ? row->text(5) : QString();
    };
    const QString rightBefore = listedRight();
    QString caption, rightWhileOpen;
    test::DriveNextModal(
        [&](QWidget *d) {
            ASSERT_NE(d, nullptr);
            caption = d->windowTitle();
            auto *right = test::FindControl<QDoubleSpinBox>(d, "RightIe");
            right->setValue(right->value() + 1);
            test::ClickControl(d, "ApplyBtn");
            // Read between Apply and Close, which proves that the list is updated by Apply and not
            // only when the dialog goes away.
            rightWhileOpen = listedRight();
            test::ClickControl(d, "CloseBtn");
        });
    // The designer tells a double click by two presses within the double-click
    // time of its clock, which stands still here however slow the first press is.
    const test::FakeClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    // The second press completes the double click and opens the dialog, so it returns only after
    // the handler has run.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    EXPECT_EQ(caption, QStringLiteral("Curve Column Setup"));
    EXPECT_EQ(curve->Location.Right, before.Right + 1000);
    EXPECT_NE(rightWhileOpen, rightBefore) << "the Item View follows Apply while the dialog is open";
    EXPECT_EQ(rightWhileOpen, listedRight());
    // One inch is 1000 in the stored rectangle and 96 pixels on the surface.
    EXPECT_EQ(surface->ItemWidget(curve)->width(), widthBefore + 96);
    EXPECT_TRUE(page->Modified());
    EXPECT_EQ(c->Undo->Count(), undoBefore + 1);
    test::SaveScreenshot(page.get(), QStringLiteral("designer-curve-after-apply"));

    page->Edit_Undo_Action->trigger();
    // Fetched from the list again rather than through curve, since undo may have put another
    // object in its place.
    auto *restored = dynamic_cast<TldCurve *>(c->OList->Items(c->OList->Count() - 1));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->Location.Right, before.Right);
}

// Kinds that are not in the caption table are passed over, so the table decides what is tested.
TEST_F(ColumnDialogsInTheDesigner, EachColumnOfTheSampleDesignOpensItsDialogAndCloseChangesNothing)
{
    test::UseFixtureLibraries(*settings);
    ASSERT_TRUE(page->OpenLogDesign(test::ResourcePath(QStringLiteral("samples/sample-log.ldfx8"))));
    const QMap<DesignType, QString> captions = {
        {ldCurve, QStringLiteral("Curve Column Setup")},      {ldCrossFill, QStringLiteral("Crossplot Curves Options")},
        {ldHistogram, QStringLiteral("Bargraph Setup")},      {ldHistValues, QStringLiteral("Bargraph Value Setup")},
        {ldLith, QStringLiteral("Lith Column Setup")},        {ldLithDesc, QStringLiteral("Description Column Setup")},
    };
    QSet<DesignType> seen;
    // Taken after the design is opened, so only steps added by the dialogs could make a
    // difference.
    const int undoBefore = c->Undo->Count();
    for (int i = 0; i < c->OList->Count(); ++i) {
        TldBase *item = c->OList->Items(i);
        if (!captions.contains(item->ldID))
            continue;
        QString caption;
        test::DriveNextModal([&caption](QWidget *d) {
            ASSERT_NE(d, nullptr);
            caption = d->windowTitle();
            test::ClickControl(d, "CloseBtn");
        });
        // The item's own road, the one a double click on it takes.
        const bool changed = item->ModifyProperties();
        // A dialog closed without Apply reports no change.
        EXPECT_FALSE(changed) << item->EntName.toStdString();
        EXPECT_EQ(caption, captions.value(item->ldID)) << item->EntName.toStdString();
        // Only kinds from the table get in, and each counts once, so equal sizes at the end mean
        // that every kind in the table was met.
        seen.insert(item->ldID);
    }
    // The sample design holds every one of these kinds.
    EXPECT_EQ(seen.size(), captions.size());
    EXPECT_EQ(c->Undo->Count(), undoBefore);
}

// What an item stores in the design file.
QByteArray ItemXml(TldBase &item)
{
    // Written to a fresh document each time, so the bytes of two calls can be compared directly
    // and a change in any saved field shows up.
    TXmlDocument doc;
    item.SaveToXML(doc.append_child("item"));
    return XmlWriteReadable(doc);
}

// Answers every modal window that comes up while it runs with its Close button
// (after its Apply button when asked to apply), or by rejecting it, noting its
// caption, so that no unexpected window can hang a test.
class TModalAnswerer {
public:
    // Modal dialogs run their own event loop, in which timers still fire, so the answer comes
    // while the call that opened the dialog is blocked. The object must be created before that
    // call and live until it returns.
    explicit TModalAnswerer(bool apply = false)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, apply] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // Noted on every tick that finds a modal window, so one that survives its answer
            // appears again. A list of exactly one caption therefore means one window, closed at
            // the first attempt.
            Captions << modal->windowTitle();
            auto button = [modal](const char *name) {
                // A missing or disabled button counts as none, because clicking a disabled one
                // would do nothing and the fallbacks below would not be tried.
                auto *b = modal->findChild<QAbstractButton *>(QLatin1String(name));
                return b && b->isEnabled() ? b : nullptr;
            };
            if (QAbstractButton *applyBtn = apply ? button("ApplyBtn") : nullptr)
                applyBtn->click();
            // Apply may already have closed the window, and then there is nothing left to answer.
            if (!modal->isVisible())
                return;
            // Tried from the most ordinary way to the last resort: the Close button, rejecting a
            // dialog, closing a plain window.
            if (QAbstractButton *close = button("CloseBtn"))
                close->click();
            else if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        timer.start();
    }
    QStringList Captions;

private:
    // Declared after Captions and so destroyed before it, which ends the ticks while the list they
    // write to still exists.
    QTimer timer;
};

// Every item gets the two presses in its own section of the page, and its saved form must be the
// same before and after. The caption proves that the dialog belongs to the item's kind.
TEST_F(ColumnDialogsInTheDesigner, ADoubleClickOnEveryItemOfBothSampleDesignsOpensItsOwnDialogAndCloseChangesNothing)
{
    test::UseFixtureLibraries(*settings);
    const QMap<DesignType, QString> captions = {
        {ldStatText, QStringLiteral("Static Text Setup")},
        {ldEdText, QStringLiteral("Edit Text Setup")},
        {ldStaticNote, QStringLiteral("Header/Footer Note Setup")},
        {ldNote, QStringLiteral("Header/Footer Note Setup")},
        {ldHeadLine, QStringLiteral("Header/Footer Line Setup")},
        {ldHeadRect, QStringLiteral("Header/Footer Rectangle Setup")},
        {ldHdrPat, QStringLiteral("Header/Footer Pattern Setup")},
        {ldHdrSym, QStringLiteral("Header/Footer Symbol Setup")},
        {ldHeadPict, QStringLiteral("Header/Footer Graphic Setup")},
        {ldColLegend, QStringLiteral("Column Legend")},
        {ldHLegend, QStringLiteral("Header/Footer Legend")},
        {ldPatLegend, QStringLiteral("Pattern Legend")},
        {ldSymLegend, QStringLiteral("Symbol Legend")},
        {ldBodyLine, QStringLiteral("Log Body Line Setup")},
        {ldHorzLine, QStringLiteral("Horizontal Body Line")},
        {ldScaleBar, QStringLiteral("Scale Bar Options")},
        {ldCurve, QStringLiteral("Curve Column Setup")},
        {ldHistogram, QStringLiteral("Bargraph Setup")},
        {ldHistValues, QStringLiteral("Bargraph Value Setup")},
        {ldCrossFill, QStringLiteral("Crossplot Curves Options")},
        {ldTextCol, QStringLiteral("Text Column Options")},
        {ldVertText, QStringLiteral("Vertical Text Column Setup")},
        {ldIntervalText, QStringLiteral("Interval Text Options")},
        {ldLith, QStringLiteral("Lith Column Setup")},
        {ldLithDesc, QStringLiteral("Description Column Setup")},
        {ldFillCol, QStringLiteral("Fill Bar Setup")},
        {ldAquifer, QStringLiteral("Water Levels Setup")},
        {ldOutline, QStringLiteral("Outline")},
        {ldSymCol, QStringLiteral("Symbol Column Setup")},
        {ldPatPerc, QStringLiteral("Percent Column Setup")},
        {ldWellCol, QStringLiteral("Construction Setup")},
        {ldTadpole, QStringLiteral("Tadpole Options")},
        {ldFracture, QStringLiteral("Fracture Options")},
        {ldBMPCol, QStringLiteral("Bitmap Column Setup")},
    };
    // A kind entered twice would collapse into one key of the map, and this count would reveal it.
    ASSERT_EQ(captions.size(), 34);
    // The designer tells a double click by its clock: standing still between the
    // two presses on an item and moving on between items, so that a slow first
    // press is still half of a double click and the first press on the next item
    // never is.
    test::FakeClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    QSet<DesignType> seen;
    int clicked = 0;
    for (const QString &sample : {QStringLiteral("sample-log.ldfx8"), QStringLiteral("sample-well.ldfx8")}) {
        // Clears changes left from before, so that opening the next design has no reason to ask
        // about saving them while nothing is there to answer.
        page->SetModified(false);
        ASSERT_TRUE(page->OpenLogDesign(test::ResourcePath(QStringLiteral("samples/") + sample)));
        // Asked for again after each opened design instead of relying on the pointer from SetUp.
        c = page->Controller();
        // A first press brings its item to the front, which may reorder the list.
        std::vector<TldBase *> items;
        for (int i = 0; i < c->OList->Count(); ++i)
            items.push_back(c->OList->Items(i));
        for (TldBase *item : items) {
            const std::string where = (sample + QStringLiteral(": ") + DesignTypePrefix(item->ldID) + item->EntName).toStdString();
            const TDesigner section = DesignerOfLocId(item->LocID);
            // The item's section has to be in front before its widget is clicked.
            page->Set_Designer(section);
            TldItemWidget *widget = page->Part[section].Scroll_Box->SurfaceWidget()->ItemWidget(item);
            ASSERT_NE(widget, nullptr) << where;
            // Taken before the first press, so a change made by selecting the item would be caught
            // as well.
            const QByteArray before = ItemXml(*item);
            clock.AdvanceMs(60000);
            // A new one for each item, so Captions starts empty and a dialog opened too early or
            // twice would show as an extra entry.
            TModalAnswerer answerer;
            QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
            QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
            EXPECT_EQ(answerer.Captions, QStringList{captions.value(item->ldID)}) << where;
            EXPECT_EQ(ItemXml(*item), before) << where;
            // Opening and closing a dialog changes nothing, so closing the page
            // asks nothing. (The legends' and the bitmap column's dialogs still
            // report a change on Close.)
            if (item->ldID != ldHLegend && item->ldID != ldColLegend && item->ldID != ldBMPCol) {
                EXPECT_FALSE(page->Modified()) << where;
            }
            // The three kinds excepted above may leave the flag set, which would fail the next
            // item's check.
            page->SetModified(false);
            seen.insert(item->ldID);
            ++clicked;
        }
    }
    EXPECT_GT(clicked, 20);
    // Between them the two sample designs hold every kind.
    QStringList unseen;
    // Collects the captions of the kinds that were not met, so a failure names them instead of
    // giving only a number.
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        if (!seen.contains(it.key()))
            unseen << it.value();
    EXPECT_EQ(unseen, QStringList{});
}

// Exercises Apply on many kinds and checks only that each opens a single window; the look of the
// result is left to the screenshots.
TEST_F(ColumnDialogsInTheDesigner, ScreenshotsOfNewColumnsAndOfTheWellSampleAfterTheirDialogsWereApplied)
{
    test::UseFixtureLibraries(*settings);
    page->Set_Designer(dBody);
    TSectionSurfaceWidget *surface = page->Part[dBody].Scroll_Box->SurfaceWidget();
    // A new column is two inches wide from where it is drawn.
    const std::vector<TDesignTool> tools = {ldCurve, ldCrossFill, ldHistogram, ldVertText};
    for (std::size_t i = 0; i < tools.size(); ++i) {
        page->ToolActions[tools[i]]->trigger();
        TModalAnswerer answerer(true);
        // The columns start at 40, 240, 440 and 640. Two inches are 192 pixels, so a step of 200
        // leaves 8 between neighbours and every click lands on free surface.
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(40 + 200 * int(i), 60));
        EXPECT_EQ(answerer.Captions.size(), 1) << int(tools[i]);
    }
    // The page started without items, so the count is exactly the columns drawn here.
    EXPECT_EQ(c->OList->Count(), int(tools.size()));
    test::SaveScreenshot(page.get(), QStringLiteral("designer-new-columns-after-apply"));

    page->SetModified(false);
    ASSERT_TRUE(page->OpenLogDesign(test::ResourcePath(QStringLiteral("samples/sample-well.ldfx8"))));
    c = page->Controller();
    std::vector<TldBase *> items;
    // The pointers are gathered first, so the loop that applies the dialogs does not depend on the
    // order of the list staying the same.
    for (int i = 0; i < c->OList->Count(); ++i)
        if (c->OList->Items(i)->LocID == liBody)
            items.push_back(c->OList->Items(i));
    for (TldBase *item : items) {
        TModalAnswerer answerer(true);
        // Goes through the controller rather than a double click, so neither the clock nor the
        // item's widget is involved.
        c->ModifyProperties(item);
        EXPECT_EQ(answerer.Captions.size(), 1) << item->EntName.toStdString();
    }
    page->Set_Designer(dBody);
    test::SaveScreenshot(page.get(), QStringLiteral("designer-sample-well-after-apply"));
}

} // namespace
} // namespace wm

/*
 * Exercises the design controller: selection, drawing order, deletion, property dialogs, section
 * heights, name lookups, zoom, units and cursors. Place puts a test item into the controller's
 * item list, its section's controls and the list view. The tests then call one controller
 * operation and check that these three, the selection and the undo list still agree. Undo steps
 * are numbered from the newest, so Items(0) is the latest. With the fixture's inch setting and 96
 * pixels per inch, 1000 location units are 96 pixels. The last test runs without the fixture, on a
 * controller that has no surfaces.
 */
#include "design/ld_base.h"
#include "design/ld_base_list.h"
#include "design/ld_body_lines.h"
#include "design/ld_controller.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_histogram.h"
#include "design/ld_host.h"
#include "design/ld_kinds.h"
#include "design/ld_lithology.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_text_columns.h"
#include "design/ld_undo.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "platform/screen_metrics.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace wm;

namespace {

// A test kind whose kind, name, curve names and measured bounds a test sets.
class TPiece : public TldBase {
public:
    // The caller chooses the kind, so this one class can play a rectangle, a curve, a text or a
    // body column wherever the controller decides by ldID.
    TPiece(TldBaseList *list, TldController *controller, TLocId section, DesignType kind)
        : TldBase(list, controller, section)
    {
        ldID = kind;
    }
    // Passes on the kind but not Curves or Measured, so an item made this way has to have them set
    // again if a test needs them.
    std::unique_ptr<TldBase> NewItem(TldBaseList *list, TldController *controller, TLocId section) const override
    {
        return std::make_unique<TPiece>(list, controller, section, ldID);
    }
    QString ElementName() const override { return QStringLiteral("TESTITEM"); }
    void Draw(TCanvas &, const TRect &) override {}
    bool SaveToXML(TXmlNode Node) override
    {
        return SaveItemElement(Node, [this](TXmlNode n) { XmlAddText(n, "NAME", EntName); });
    }
    // Succeeds only if a location child was read; the name is optional.
    bool LoadFromXML(const TXmlNode &Node) override
    {
        bool located = false;
        for (const TXmlNode &c : Node.children()) {
            if (c.type() != pugi::node_element || ReadLocationChild(c, located))
                continue;
            if (XmlNameIs(c, "NAME"))
                EntName = XmlText(c);
        }
        return located;
    }
    QStringList CurveNames() const override { return Curves; }
    TRect MeasuredBounds() override { return Measured; }

    QStringList Curves;
    TRect Measured;
};

class ControllerTest : public ::testing::Test {
protected:
    test::ScopedSettings settings;
    // Created before SetUp runs, so the units and screen metrics are set only afterwards. Items
    // placed in the tests are converted with the right values.
    std::unique_ptr<TldController> c = TldController::Create();

    void SetUp() override
    {
        DNA->Inches = true;
        TScreenMetrics metrics;
        metrics.PixelsPerInch = 96;
        SetScreenMetrics(&metrics);
    }
    void TearDown() override
    {
        // The controller destroys its items while the screen metrics are still set. The dialogs
        // are cleared because they outlast a test, and one of them holds references to local
        // variables of its test.
        c.reset();
        SetScreenMetrics(nullptr);
        ClearPropertyDialogs();
    }

    // Leaves the section of the placed item current, and moving to another section empties the
    // selection. Tests that place items in several sections must therefore set the surface again
    // before adding to the selection. No undo step is recorded.
    TPiece *Place(TLocId section, const TRect &location, const QString &name = QString(),
                  DesignType kind = ldHeadRect)
    {
        c->SetCurrentSurface(c->Surface(section));
        auto item = std::make_unique<TPiece>(c->OList.get(), c.get(), section, kind);
        TPiece *piece = item.get();
        piece->EntName = name;
        piece->Location = location;
        piece->ResetBounds(piece->InchsToPixels(location));
        c->OList->Add(std::move(item));
        piece->AddToEntList();
        return piece;
    }

    // Saves the surface under the fixed element name HEADER_1, whichever section it is, and
    // returns the item names in file order. This shows the drawing order as it would be stored.
    QStringList SavedNames(const TSectionSurface *surface)
    {
        TXmlDocument doc;
        TXmlNode root = doc.append_child("LDFX");
        c->Save(root, surface, "HEADER_1");
        QStringList names;
        for (const TXmlNode &item : XmlFindChild(root, "HEADER_1").children())
            names << XmlChildText(item, "NAME");
        return names;
    }
};

// ---- Selection --------------------------------------------------------------------------------------

TEST_F(ControllerTest, SelectByRectangle)
{
    TPiece *a = Place(liHeader1, {0, 0, 1000, 500});       // pixels (0, 0, 96, 48)
    TPiece *b = Place(liHeader1, {2000, 0, 3000, 500});    // (192, 0, 288, 48)
    TPiece *d = Place(liHeader1, {0, 1000, 1000, 1500});   // (0, 96, 96, 144)
    Place(liBody, {0, 0, 1000, 10000});

    // Left of -1 selects the whole section. The body item is not counted, because a selection
    // stays within one surface.
    EXPECT_EQ(c->Select(c->Header1, {-1, 0, 0, 0}), 3);
    EXPECT_EQ(c->SelectedItems(), (std::vector<TldBase *>{a, b, d}));
    EXPECT_EQ(c->CurrentSurface(), c->Header1);
    EXPECT_EQ(c->ListView->SelectedCount(), 3);

    // The rectangle lies in the gap between the three items. A selection that hits nothing
    // replaces the earlier one rather than leaving it.
    EXPECT_EQ(c->Select(c->Header1, {150, 60, 180, 90}), 0);
    EXPECT_EQ(c->SelectedCount(), 0);
    EXPECT_EQ(c->ListView->SelectedCount(), 0);

    // Control bounds include the grab margin; a shared edge is no intersection.
    EXPECT_EQ(c->Select(c->Header1, {100, 40, 180, 60}), 1);
    // Item a is 96 pixels wide, but with its margin it reaches to 101. A rectangle starting at 100
    // hits it, and one starting at 101 only touches the edge. The bottom of 60 stays above d,
    // which begins near 96.
    EXPECT_EQ(c->SelectedItems(), std::vector<TldBase *>{a});
    EXPECT_EQ(c->Select(c->Header1, {101, 0, 182, 200}), 0);
}

TEST_F(ControllerTest, ChangingTheSurfaceEmptiesTheSelection)
{
    Place(liHeader1, {0, 0, 1000, 500});
    ASSERT_EQ(c->Select(c->Header1, {-1, 0, 0, 0}), 1);
    c->rXOR = {1, 2, 30, 40};
    c->DrawXORRect();
    // Setting the surface that is already current is no change, so both the selection and the
    // drawn outline stay.
    c->SetCurrentSurface(c->Header1);
    EXPECT_EQ(c->SelectedCount(), 1);
    EXPECT_EQ(c->Header1->Outlines().size(), 1u);

    c->SetCurrentSurface(c->Body);
    EXPECT_EQ(c->SelectedCount(), 0);
    EXPECT_TRUE(c->Header1->Outlines().empty()); // the old surface was repainted
}

TEST_F(ControllerTest, OutlinesToggle)
{
    c->SetCurrentSurface(c->Footer2);
    c->rXOR = {10, 20, 30, 40};
    c->DrawXORRect();
    // Drawing an outline a second time at the same place removes it, as XOR drawing does. Callers
    // must repeat the call with unchanged coordinates to erase it.
    c->DrawXORLine(true);
    c->DrawXORLine(false);
    EXPECT_EQ(c->Footer2->Outlines().size(), 3u);
    c->DrawXORLine(true);
    c->DrawXORRect();
    ASSERT_EQ(c->Footer2->Outlines().size(), 1u);
    // The rectangle and the line drawn with true were each drawn twice and cancelled out. What is
    // left is the line drawn once with false.
    EXPECT_EQ(c->Footer2->Outlines()[0].Shape, osLineUp);
}

// ---- Drawing order ------------------------------------------------------------------------------------

TEST_F(ControllerTest, SendToBackAndBringToFront)
{
    TPiece *x = Place(liHeader1, {0, 0, 500, 500}, QStringLiteral("X"));
    TPiece *a = Place(liHeader1, {0, 0, 500, 500}, QStringLiteral("A"));
    TPiece *b = Place(liHeader1, {0, 0, 500, 500}, QStringLiteral("B"));
    Place(liBody, {0, 0, 500, 500}, QStringLiteral("Y"));
    // Placing Y made the body current, so the header has to be chosen again before its items are
    // selected.
    c->SetCurrentSurface(c->Header1);

    c->AddSelected(a);
    c->AddSelected(b);
    // Works from the last selected item to the first, moving each to index 0, so that the selected
    // items keep their order. X A B Y becomes B X A Y, then A B X Y.
    c->SendToBack(c->Header1);
    EXPECT_EQ(c->OList->Items(0), a);
    EXPECT_EQ(c->OList->Items(1), b);
    EXPECT_EQ(c->Header1->Controls(), (std::vector<TldBase *>{a, b, x}));
    EXPECT_EQ(SavedNames(c->Header1), (QStringList{"A", "B", "X"}));
    ASSERT_EQ(c->Undo->Count(), 1);
    const TUndo *back = c->Undo->Items(0);
    EXPECT_EQ(back->UndoAction, uIndex);
    ASSERT_EQ(back->Count(), 2);
    EXPECT_EQ(back->ItemList[0]->Address, b->Serial()); // from the last selected
    // Each entry holds the index just before its own move. B was at 2, and once B had gone to the
    // front of the list, A had been pushed to 2 as well. Undo has to reverse the entries in the
    // opposite order.
    EXPECT_EQ(back->ItemList[0]->Index, 2);
    EXPECT_EQ(back->ItemList[1]->Address, a->Serial());
    EXPECT_EQ(back->ItemList[1]->Index, 2);

    // Works from the first selected item, moving each to the end: A B X Y becomes B X Y A, then X
    // Y A B. That is why the first recorded index below is 0.
    c->BringToFront(c->Header1);
    EXPECT_EQ(c->OList->Items(c->OList->Count() - 1), b);
    EXPECT_EQ(c->OList->Items(c->OList->Count() - 2), a);
    EXPECT_EQ(c->Header1->Controls(), (std::vector<TldBase *>{x, a, b}));
    EXPECT_EQ(SavedNames(c->Header1), (QStringList{"X", "A", "B"}));
    EXPECT_EQ(c->Undo->Count(), 2);
    EXPECT_EQ(c->Undo->Items(0)->ItemList[0]->Index, 0);
}

// ---- Deleting ---------------------------------------------------------------------------------------------

TEST_F(ControllerTest, DeleteSelected)
{
    TPiece *a = Place(liHeader1, {0, 0, 500, 500}, QStringLiteral("A"));
    Place(liHeader1, {1000, 0, 1500, 500}, QStringLiteral("B"));
    TPiece *d = Place(liHeader1, {2000, 0, 2500, 500}, QStringLiteral("D"));
    c->AddSelected(a);
    c->AddSelected(d);

    // On a locked design, deleting does nothing at all, not even recording an empty step.
    c->Locked = true;
    c->DeleteSelected();
    EXPECT_EQ(c->OList->Count(), 3);
    EXPECT_EQ(c->Undo->Count(), 0);

    c->Locked = false;
    c->DeleteSelected();
    EXPECT_EQ(c->OList->Count(), 1);
    EXPECT_EQ(c->SelectedCount(), 0);
    EXPECT_EQ(c->Header1->Components().size(), 1u);
    ASSERT_EQ(c->ListView->Count(), 1);
    EXPECT_EQ(c->ListView->Row(0).Caption, QStringLiteral("B"));
    ASSERT_EQ(c->Undo->Count(), 1);
    const TUndo *step = c->Undo->Items(0);
    EXPECT_EQ(step->UndoAction, uDelete);
    // Both items go into a single step in the order they were selected. The step keeps the items
    // themselves, so their names can still be read after they have left the design.
    ASSERT_EQ(step->Count(), 2);
    EXPECT_EQ(step->ItemList[0]->Item->EntName, QStringLiteral("A"));
    EXPECT_EQ(step->ItemList[1]->Item->EntName, QStringLiteral("D"));

    c->DeleteSelected(); // nothing selected: no step
    EXPECT_EQ(c->Undo->Count(), 1);
}

TEST_F(ControllerTest, ClearAllEmptiesEverything)
{
    TPiece *a = Place(liHeader1, {0, 0, 500, 500});
    Place(liBody, {0, 0, 500, 500});
    c->GroupList << QStringLiteral("G");
    c->SetCurrentSurface(c->Header1);
    c->AddSelected(a);
    // Clears every section, not just the current one, along with the selection, the list view rows
    // and the group names.
    c->ClearAll();
    EXPECT_EQ(c->OList->Count(), 0);
    EXPECT_EQ(c->SelectedCount(), 0);
    EXPECT_TRUE(c->GroupList.isEmpty());
    EXPECT_TRUE(c->Header1->Components().empty());
    EXPECT_TRUE(c->Body->Controls().empty());
    EXPECT_EQ(c->ListView->Count(), 0);
}

TEST_F(ControllerTest, ItemsLeaveSelectionAndListWhenDestroyed)
{
    TPiece *a = Place(liHeader1, {0, 0, 500, 500});
    TPiece *b = Place(liHeader1, {0, 0, 500, 500});
    c->AddSelected(a);
    c->AddSelected(b);
    // Deleting by list index must also take the item out of the selection, the list view and its
    // section's controls, or they would keep pointers to a destroyed item.
    c->DeleteItem(c->OList->IndexOf(a));
    EXPECT_EQ(c->SelectedItems(), std::vector<TldBase *>{b});
    EXPECT_EQ(c->ListView->Count(), 1);
    EXPECT_EQ(c->Header1->Controls(), std::vector<TldBase *>{b});
    // The controller goes with items selected and rows present.
    c.reset();
}

// ---- Property dialogs -------------------------------------------------------------------------------------

TEST_F(ControllerTest, ModifyPropertiesAlwaysRecordsAStep)
{
    TPiece *a = Place(liHeader1, {0, 0, 500, 500}, QStringLiteral("Old"));
    // The step is recorded before the dialog is looked up, so it stays even when there is no
    // dialog or the user cancels.
    EXPECT_FALSE(c->ModifyProperties(a)); // no dialog registered
    EXPECT_EQ(c->Undo->Count(), 1);

    bool openDuringDialog = false;
    bool apply = false;
    // The lambda captures by reference, so setting apply to true later changes what the registered
    // dialog does without registering it again.
    RegisterPropertyDialog(ldHeadRect, [&](TldBase &item) {
        openDuringDialog = c->DialogOpen;
        if (apply)
            item.EntName = QStringLiteral("New");
        return apply;
    });
    EXPECT_FALSE(c->ModifyProperties(a)); // cancelled
    EXPECT_TRUE(openDuringDialog);
    EXPECT_FALSE(c->DialogOpen);
    ASSERT_EQ(c->Undo->Count(), 2);
    EXPECT_EQ(c->Undo->Items(0)->UndoAction, uModify);
    EXPECT_EQ(c->Undo->Items(0)->ItemList[0]->Address, a->Serial());

    apply = true;
    EXPECT_TRUE(c->ModifyProperties(a));
    EXPECT_EQ(c->ListView->Row(0).Caption, QStringLiteral("New"));
    // The step holds the item as it was before the dialog, hence the old name, while the list view
    // row already shows the new one.
    EXPECT_EQ(c->Undo->Items(0)->ItemList[0]->Item->EntName, QStringLiteral("Old"));

    // Registering the same kind again replaces the dialog. The exception must reach the caller,
    // but DialogOpen has to be reset on the way out, or the controller would go on believing that
    // a dialog is open.
    RegisterPropertyDialog(ldHeadRect, [](TldBase &) -> bool { throw std::runtime_error("dialog failed"); });
    EXPECT_THROW(c->ModifyProperties(a), std::runtime_error);
    EXPECT_FALSE(c->DialogOpen);
}

// ---- Sections -----------------------------------------------------------------------------------------------

TEST_F(ControllerTest, ExtentsOfSections)
{
    TPiece *line = Place(liHeader1, {0, 0, 0, 0}, QString(), ldHeadLine);
    // Top is now greater than Bottom, and the extent is the larger of the two, 900. The bounds are
    // not reset, so the value comes from Location and not from the control's pixels.
    line->Location = {100, 900, 2000, 100}; // drawn upwards
    EXPECT_EQ(c->GetExtents(c->Header1), 900);
    EXPECT_EQ(c->GetExtents(c->Header2), 0);
    EXPECT_EQ(c->GetExtents(nullptr), 0);

    // Texts count with their measured bounds.
    TPiece *text = Place(liFooter1, {0, 0, 1000, 250}, QString(), ldStatText);
    // The text's Location ends at 250 and the rectangle's at 750, so an extent of 1200 can come
    // only from the measured bounds.
    text->Measured = {0, 0, 1000, 1200};
    Place(liFooter1, {0, 0, 1000, 750});
    EXPECT_EQ(c->GetExtents(c->Footer1), 1200);

    c->Locked = true;
    // Copies the extent of each section into the header, together with the lock. Empty sections
    // give a height of 0.
    c->UpdateHeader();
    EXPECT_EQ(c->Header->Header1Height, 900);
    EXPECT_EQ(c->Header->FooterHeight1, 1200);
    EXPECT_EQ(c->Header->Header2Height, 0);
    EXPECT_EQ(c->Header->ReportHeight, 0);
    EXPECT_TRUE(c->Header->Locked);
}

TEST_F(ControllerTest, MinimumTopAndShifts)
{
    EXPECT_EQ(c->MinimumHeaderFooterYCoord(liHeader2), 0);
    TPiece *a = Place(liHeader2, {0, 500, 1000, 1000});
    TPiece *b = Place(liHeader2, {0, 250, 1000, 1000});
    TPiece *other = Place(liFooter2, {0, 125, 1000, 1000});
    // The smaller top of 500 and 250. The footer item at 125 belongs to another section and does
    // not count.
    EXPECT_EQ(c->MinimumHeaderFooterYCoord(liHeader2), 250);

    // At 96 pixels per inch, -24 pixels are -250 units, so the tops go from 500 to 250 and from
    // 250 to 0. All items of the section share one undo step, and none of them needs to be
    // selected.
    c->ShiftAllInPanel(QPoint(0, -24), liHeader2);
    ASSERT_EQ(c->Undo->Count(), 1);
    EXPECT_EQ(c->Undo->Items(0)->Count(), 2);
    EXPECT_EQ(a->Location.Top, 250);
    EXPECT_EQ(b->Location.Top, 0);
    EXPECT_EQ(other->Location.Top, 125);
}

TEST_F(ControllerTest, ElevenStepsLeaveTheTenNewest)
{
    TPiece *a = Place(liHeader1, {0, 0, 1000, 1000});
    c->AddSelected(a);
    for (int i = 0; i < 11; ++i)
        c->ShiftSelected(QPoint(12, 0));
    // 12 pixels are 125 units, so eleven shifts give 1375. Each step stores the position before
    // its shift: 1250 in the newest and 125 in the oldest one kept. The step with Left 0 was
    // dropped when the eleventh arrived.
    EXPECT_EQ(a->Location.Left, 11 * 125);
    ASSERT_EQ(c->Undo->Count(), 10);
    EXPECT_EQ(c->Undo->Items(0)->ItemList[0]->Item->Location.Left, 10 * 125); // before the last shift
    EXPECT_EQ(c->Undo->Items(9)->ItemList[0]->Item->Location.Left, 1 * 125);  // the first step is gone
    EXPECT_EQ(c->Redo->Count(), 0);
}

// ---- Names --------------------------------------------------------------------------------------------------

TEST_F(ControllerTest, BodyNamesAndLookups)
{
    TPiece *lith = Place(liBody, {0, 0, 500, 500}, QStringLiteral("Soil"), ldLith);
    TPiece *desc = Place(liBody, {0, 0, 500, 500}, QStringLiteral("Soil"), ldLithDesc);
    TPiece *curve = Place(liBody, {0, 0, 500, 500}, QStringLiteral("gamma"), ldCurve);
    TPiece *cross = Place(liBody, {0, 0, 500, 500}, QString(), ldCrossFill);
    // This item has no name of its own and is found through its curve names. Its "Gamma" differs
    // from the curve "gamma" only in case.
    cross->Curves = {QStringLiteral("Res"), QStringLiteral("Gamma")};
    Place(liBody, {0, 0, 500, 500}, QStringLiteral("Depth"), ldScaleBar);
    Place(liHeader1, {0, 0, 500, 500}, QStringLiteral("Soil"), ldLith);

    // The list is sorted without regard to case and holds each name once, so "Gamma" merges into
    // "gamma". When asked for all data columns, the two items named Soil are told apart by a
    // suffix. The scale bar and the header item are left out.
    EXPECT_EQ(c->GetBodyNameList(c->Body, DataColumnTypes),
              (QStringList{"gamma", "Res", "Soil:Description", "Soil:Pattern"}));
    EXPECT_EQ(c->GetBodyNameList(c->Body, TDesignTypes{ldLith, ldLithDesc}), QStringList{"Soil"});
    EXPECT_TRUE(c->GetBodyNameList(c->Body, TDesignTypes{ldWellCol}).isEmpty());

    // Names match regardless of case, and of several matches the first in the list wins: "Soil"
    // finds lith before desc, and "GAMMA" finds the curve before the cross fill. With only ldLith
    // asked for, the suffix is taken as part of the name, so "Soil:Pattern" finds nothing.
    struct Case {
        const char *name;
        TDesignTypes kinds;
        TldBase *expected;
    } cases[] = {
        {"Soil:Pattern", DataColumnTypes, lith},
        {"soil:DESCRIPTION", DataColumnTypes, desc},
        {"Soil", DataColumnTypes, lith},
        {"Soil:Other", DataColumnTypes, lith},      // an unknown part leaves the kinds
        {"Soil:Pattern", TDesignTypes{ldLith}, nullptr}, // narrowing only for the data columns
        {"GAMMA", CurveTypes, curve},
        {"res", CurveTypes, cross},
        {"Depth", DataColumnTypes, nullptr},
    };
    for (const Case &k : cases)
        EXPECT_EQ(c->ItemByNameAndType(QString::fromLatin1(k.name), c->Body, k.kinds), k.expected) << k.name;
    EXPECT_EQ(c->ItemByNameAndType(QStringLiteral("Soil"), nullptr, DataColumnTypes), nullptr);
}

TEST_F(ControllerTest, GroupNamesOfAKindFamily)
{
    Place(liBody, {0, 0, 500, 500}, QString(), ldHistogram)->Group = QStringLiteral("Bars");
    Place(liBody, {0, 0, 500, 500}, QString(), ldHistValues)->Group = QStringLiteral("Values");
    Place(liBody, {0, 0, 500, 500}, QString(), ldCurve)->Group = QStringLiteral("Curves");
    QStringList groups;
    c->AddDeignGroupNames(ldHistValues, groups);
    // Asking for histogram values also returns the group of the histogram, because both kinds
    // belong to one family. "Default" comes first even though no item uses it, and the curve's
    // group is left out.
    EXPECT_EQ(groups, (QStringList{"Default", "Bars", "Values"}));
    // The method adds to the list it is given, so the list is emptied before the second call.
    groups.clear();
    c->AddDeignGroupNames(ldTextCol, groups);
    EXPECT_EQ(groups, QStringList{"Default"});
}

TEST_F(ControllerTest, StackedItemsUnderTheScrolledPopupPoint)
{
    TPiece *a = Place(liHeader1, {0, 1000, 1000, 1500}, QStringLiteral("A"));  // surface (0, 96, 96, 144)
    TPiece *b = Place(liHeader1, {500, 1000, 1500, 1500}, QStringLiteral("B")); // (48, 96, 144, 144)
    Place(liHeader1, {2000, 0, 3000, 500}, QStringLiteral("C"));
    c->Header1->SetScrollPosition(QPoint(0, 48));
    // XY is in surface coordinates, which already include the scrolling. The point (60, 140) lies
    // in both a (0 to 96 across) and b (48 to 144 across). Adding the scroll offset of 48 again
    // would give a y of 188, past their bottom of 144.
    c->XY = QPoint(60, 140); // in the scroll box's coordinates this would lie below both
    const std::vector<TStackedItem> stacked = c->GetStackedItemList();
    ASSERT_EQ(stacked.size(), 2u);
    EXPECT_EQ(stacked[0].Item, a);
    // The text is the name of the kind directly followed by the item's name, with nothing between
    // them.
    EXPECT_EQ(stacked[0].Text, QStringLiteral("Header RectangleA"));
    EXPECT_EQ(stacked[1].Item, b);

    c->XY = QPoint(-100, -100);
    EXPECT_TRUE(c->GetStackedItemList().empty());
    // Without a current surface the list is empty, even though the same point hit two items
    // before.
    c->SetCurrentSurface(nullptr);
    c->XY = QPoint(60, 140);
    EXPECT_TRUE(c->GetStackedItemList().empty());
}

// ---- Zoom, units, cursors ------------------------------------------------------------------------------------

TEST_F(ControllerTest, ZoomPlacesEveryItemAgain)
{
    TPiece *a = Place(liBody, {1000, 0, 2000, 500});
    c->SetZoom(3);
    // 1000 units are 96 pixels, and three times that is 288. Location stays as it is; only the
    // screen bounds follow the zoom.
    EXPECT_EQ(a->GetScreenBounds().Left, 288);
    EXPECT_EQ(a->GetScreenBounds().Right, 576);
    c->SetZoom(0); // the zoom is at least 1
    EXPECT_EQ(c->Zoom(), 1);
    EXPECT_EQ(a->GetScreenBounds().Left, 96);
}

TEST_F(ControllerTest, DisplayUnits)
{
    // In the metric case a real value of 1.0 is 1000 / 2.54 = 393.7 units, rounded to 394. The
    // other way, 1000 units are 2.54, and the page width of 8000 gives 8 * 2.54 = 20.32.
    struct Case {
        bool inches;
        double convF;
        int units;        // RealToUnits(1.0)
        double real;      // UnitsToReal(1000)
        double gutter;    // page width 8000
    } cases[] = {{true, 1.0, 1000, 1.0, 8.0}, {false, 2.54, 394, 2.54, 20.32}};
    for (const Case &k : cases) {
        DNA->Inches = k.inches;
        DNA->PageWidth = 8000;
        EXPECT_DOUBLE_EQ(TldController::ConvF(), k.convF);
        EXPECT_EQ(TldController::RealToUnits(1.0), k.units);
        EXPECT_DOUBLE_EQ(TldController::UnitsToReal(1000), k.real);
        EXPECT_DOUBLE_EQ(TldController::RightGutter(), k.gutter);
    }
}

TEST_F(ControllerTest, InsertCursorsPerSectionKind)
{
    c->SetBodyCursor(crCross);
    EXPECT_EQ(c->Body->Cursor(), crCross);
    EXPECT_EQ(c->Header1->Cursor(), crDefault);
    // Setting the cursor for one kind of section puts the other kind back to the default, so the
    // insert cursor appears only where the new item may be placed.
    c->SetHeaderFooterCursor(crCross);
    EXPECT_EQ(c->Body->Cursor(), crDefault);
    for (TLocId s : {liHeader1, liHeader2, liFooter1, liFooter2, liHeaderR})
        EXPECT_EQ(c->Surface(s)->Cursor(), crCross) << int(s);
}

TEST(EmptyControllerTest, HasAHeaderAndNothingElse)
{
    // This controller has a header and an undo list but no item list, selection, list view or
    // surfaces. The operations below must therefore cope with null pointers.
    auto c = TldController::CreateEmpty();
    ASSERT_NE(c->Header, nullptr);
    EXPECT_EQ(c->OList, nullptr);
    EXPECT_EQ(c->Selected, nullptr);
    EXPECT_EQ(c->ListView, nullptr);
    for (int s = 0; s < LocIdCount; ++s)
        EXPECT_EQ(c->Surface(TLocId(s)), nullptr);
    EXPECT_EQ(c->DesignState, dtSelect);
    EXPECT_EQ(c->Zoom(), 1);
    EXPECT_TRUE(c->WR8());
    // The answer of WR8 depends on the header's ID at the time of the call, so changing the ID
    // changes it at once.
    c->Header->ID = QStringLiteral("2007.0");
    EXPECT_FALSE(c->WR8());

    // Everything a loader or compiler may call works without surfaces.
    c->UpdateHeader();
    EXPECT_EQ(c->Header->Header1Height, 0);
    c->DeleteSelected();
    c->ClearAll();
    EXPECT_EQ(c->MinimumHeaderFooterYCoord(liBody), 0);
    EXPECT_EQ(c->Undo->Count(), 0);
    TXmlDocument doc;
    // Even without a surface, the section element is written, so a reader finds BODY in the
    // document.
    c->Save(doc.append_child("LDFX"), nullptr, "BODY");
    EXPECT_TRUE(XmlFindChild(doc.first_child(), "BODY"));
}

} // namespace

// The column dialogs reached through the designer page: registered for their
// kinds, opened by a double click on a column, applied on the surface and undone.
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_curve.h"
#include "design/ld_registry.h"
#include "design/ld_undo.h"
#include "design/ui/ld_item_widget.h"
#include "design/ui/scroll_track.h"
#include "design/ui/section_surface_widget.h"
#include "designer/ui/log_design_vert_frm.h"
#include "designer/ui/property_dlg.h"
#include "design_dialogs_fixture.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QMap>
#include <QSet>

#include <memory>

namespace wm {
namespace {

class ColumnDialogsInTheDesigner : public test::TDesignDialogTest {
protected:
    void SetUp() override
    {
        TDesignDialogTest::SetUp();
        DNA->SnapEnabled = false;
        DNA->SnapGridVisible = false;
        RegisterDesignKinds();
        RegisterPropertyDialogs();
        page = std::make_unique<TLogDesignVertFrm>();
        page->resize(1280, 860);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        c = page->Controller();
    }
    void TearDown() override
    {
        page.reset();
        ClearPropertyDialogs();
        ClearDesignKinds();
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

TEST_F(ColumnDialogsInTheDesigner, ADoubleClickOpensTheCurveDialogAndApplyResizesTheColumnInOneUndoStep)
{
    page->Set_Designer(dBody);
    page->ToolActions[dtCurve]->trigger();
    TSectionSurfaceWidget *surface = page->Part[dBody].Scroll_Box->SurfaceWidget();
    // The new column's own dialog step: applied as it comes.
    test::DriveNextModal([](QWidget *d) {
        ASSERT_NE(d, nullptr);
        test::ClickControl(d, "ApplyBtn");
        test::ClickControl(d, "CloseBtn");
    });
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(60, 50));
    auto *curve = dynamic_cast<TldCurve *>(c->OList->Items(c->OList->Count() - 1));
    ASSERT_NE(curve, nullptr);
    const TRect before = curve->Location;
    TldItemWidget *widget = surface->ItemWidget(curve);
    ASSERT_NE(widget, nullptr);
    const int widthBefore = widget->width();
    const int undoBefore = c->Undo->Count();
    page->SetModified(false);

    QString caption;
    test::DriveNextModal(
        [&](QWidget *d) {
            ASSERT_NE(d, nullptr);
            caption = d->windowTitle();
            auto *right = test::FindControl<QDoubleSpinBox>(d, "RightIe");
            right->setValue(right->value() + 1);
            test::ClickControl(d, "ApplyBtn");
            test::ClickControl(d, "CloseBtn");
        });
    // The designer tells a double click by two presses within the double-click time.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    EXPECT_EQ(caption, QStringLiteral("Curve Column Setup"));
    EXPECT_EQ(curve->Location.Right, before.Right + 1000);
    EXPECT_EQ(surface->ItemWidget(curve)->width(), widthBefore + 96);
    EXPECT_TRUE(page->Modified());
    EXPECT_EQ(c->Undo->Count(), undoBefore + 1);
    test::SaveScreenshot(page.get(), QStringLiteral("designer-curve-after-apply"));

    page->Edit_Undo_Action->trigger();
    auto *restored = dynamic_cast<TldCurve *>(c->OList->Items(c->OList->Count() - 1));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->Location.Right, before.Right);
}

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
        EXPECT_FALSE(changed) << item->EntName.toStdString();
        EXPECT_EQ(caption, captions.value(item->ldID)) << item->EntName.toStdString();
        seen.insert(item->ldID);
    }
    // The sample design holds every one of these kinds.
    EXPECT_EQ(seen.size(), captions.size());
    EXPECT_EQ(c->Undo->Count(), undoBefore);
}

} // namespace
} // namespace wm

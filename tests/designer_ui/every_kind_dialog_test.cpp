// Every design kind the loader knows opens a property dialog once the designer
// has registered its dialogs: a kind left without one is named in the failure.
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_body_lines.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_histogram.h"
#include "design/ld_legends.h"
#include "design/ld_lithology.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_registry.h"
#include "design/ld_simple_columns.h"
#include "design/ld_text_columns.h"
#include "platform/shell_service.h"
#include "property_dialog_fixture.h"

namespace wm {
namespace {

// Checks the link between the design kinds and their property dialogs. One test walks the registry
// and asks for a dialog for each kind in it. The other opens the dialogs in a table and compares
// their captions and help topics. Both build their items through the registered factories, so
// SetUp fills the registry after the base fixture is ready and TearDown empties it before the base
// goes.
class EveryKindDialog : public test::TPropertyDialogTest {
protected:
    void SetUp() override
    {
        TPropertyDialogTest::SetUp();
        RegisterDesignKinds();
    }
    void TearDown() override
    {
        ClearDesignKinds();
        TPropertyDialogTest::TearDown();
    }
};

TEST_F(EveryKindDialog, EachRegisteredKindHasAPropertyDialog)
{
    const QStringList kinds = RegisteredDesignKinds();
    ASSERT_FALSE(kinds.isEmpty());
    for (const QString &element : kinds) {
        const TldItemFactory make = FindDesignKind(element);
        // Assertions stop the test here because the next steps would call an empty factory or read
        // a null item. The dialog check below only expects, so one run names every kind that lacks
        // a dialog.
        ASSERT_TRUE(make) << element.toStdString();
        // Header kinds are built on the body as well, which is enough because only the item's kind
        // id is read. The item is never listed and is destroyed at the end of each pass.
        const std::unique_ptr<TldBase> item = make(controller->OList.get(), controller.get(), liBody);
        ASSERT_NE(item, nullptr) << element.toStdString();
        EXPECT_TRUE(HasPropertyDialog(item->ldID)) << element.toStdString();
    }
    // The loop sees only what is registered, so a kind that dropped out would go unnoticed without
    // this count. It has to change whenever a kind is added or removed.
    EXPECT_EQ(kinds.size(), 34);
}

// Each column, shape, legend and body line dialog shows its own caption, its
// Help button opens its own topic, and closed without Apply it reports no change
// (else the designer marks an untouched design modified): a dialog wired to a
// neighbour's caption or topic, or one that changes its item on its own, is
// named in the failure.
TEST_F(EveryKindDialog, CaptionAndHelpTopicFollowTheItemsKind)
{
    struct Case {
        DesignType kind;
        // Chooses the section the item is made on: Header #1 when true, the body otherwise.
        bool header;
        const char *caption;
        const char *topic;
    };
    // These are 30 of the 34 registered kinds, so a new kind needs its own row here to have its
    // caption and topic checked.
    const Case cases[] = {
        {ldCurve, false, "Curve Column Setup", "log_designer_body_curve"},
        {ldHistogram, false, "Bargraph Setup", "log_designer_body_bargraph"},
        {ldHistValues, false, "Bargraph Value Setup", "log_designer_body_bargraph_values"},
        {ldCrossFill, false, "Crossplot Curves Options", "log_designer_body_crossplot"},
        {ldTextCol, false, "Text Column Options", "log_designer_body_text"},
        {ldVertText, false, "Vertical Text Column Setup", "log_designer_body_vertical_text"},
        {ldIntervalText, false, "Interval Text Options", "log_designer_body_interval_text"},
        {ldLith, false, "Lith Column Setup", "log_designer_body_lith_pattern"},
        {ldLithDesc, false, "Description Column Setup", "log_designer_body_lith_description"},
        {ldSymCol, false, "Symbol Column Setup", "log_designer_body_symbol"},
        {ldPatPerc, false, "Percent Column Setup", "log_designer_body_percent"},
        {ldWellCol, false, "Construction Setup", "log_designer_body_construction"},
        {ldTadpole, false, "Tadpole Options", "log_designer_body_tadpole"},
        {ldFracture, false, "Fracture Options", "log_designer_body_fractures"},
        {ldFillCol, false, "Fill Bar Setup", "log_designer_body_fillbar"},
        {ldAquifer, false, "Water Levels Setup", "log_designer_body_waterlevel"},
        {ldOutline, false, "Outline", "log_designer_body_column_outline"},
        {ldBMPCol, false, "Bitmap Column Setup", "log_designer_body_image"},
        {ldBodyLine, false, "Log Body Line Setup", "log_designer_body_vertical_line"},
        {ldHorzLine, false, "Horizontal Body Line", "log_designer_body_horizontal_line"},
        {ldScaleBar, false, "Scale Bar Options", "log_designer_body_scalebar"},
        {ldHeadLine, true, "Header/Footer Line Setup", "log_designer_header_footer_lines"},
        {ldHeadRect, true, "Header/Footer Rectangle Setup", "log_designer_header_footer_rectangles"},
        {ldHdrPat, true, "Header/Footer Pattern Setup", "log_designer_header_footer_patterns"},
        {ldHdrSym, true, "Header/Footer Symbol Setup", "log_designer_header_footer_symbols"},
        {ldHeadPict, true, "Header/Footer Graphic Setup", "log_designer_header_footer_pictures"},
        {ldColLegend, true, "Column Legend", "log_designer_header_linked_title"},
        {ldHLegend, true, "Header/Footer Legend", "log_designer_header_footer_legends"},
        {ldPatLegend, true, "Pattern Legend", "log_designer_header_footer_patlegends"},
        {ldSymLegend, true, "Symbol Legend", "log_designer_header_footer_symlegends"},
    };
    TShellRecorder shell;
    // Help requests go to the recorder, so pressing Help opens nothing and the target can be read
    // afterwards.
    SetShellService(&shell);
    for (const Case &c : cases) {
        const QString element = DesignTypeElement(c.kind);
        SCOPED_TRACE(element.toStdString());
        const TldItemFactory make = FindDesignKind(element);
        ASSERT_TRUE(make);
        const TLocId section = c.header ? liHeader1 : liBody;
        // The current surface is switched to the item's own section before the item is made,
        // because the rows move from body kinds to header kinds.
        controller->SetCurrentSurface(controller->Surface(section));
        std::unique_ptr<TldBase> made = make(controller->OList.get(), controller.get(), section);
        TldBase *item = made.get();
        // Here the list takes the item over before its dialog opens, and the plain pointer saved
        // above is used from then on.
        controller->OList->Add(std::move(made));
        // Requests from the previous kind are dropped, so the single request checked below must
        // come from this dialog.
        shell.Requests.clear();
        QString caption;
        const bool changed = Run(*item, [&](QWidget *d) {
            // The caption is copied out while the dialog exists, since it is compared only after
            // Run has returned.
            caption = d->windowTitle();
            test::ClickControl(d, "HelpBtn");
            Close(d);
        });
        EXPECT_EQ(caption, QLatin1String(c.caption));
        EXPECT_FALSE(changed) << "closed without Apply";
        ASSERT_EQ(shell.Requests.size(), 1);
        // The slash and the extension pin down the whole file name. The bargraph topic, for
        // example, can't be satisfied by log_designer_body_bargraph_values.htm, nor by a longer
        // name with the same ending.
        EXPECT_TRUE(shell.Requests[0].Target.endsWith(QLatin1Char('/') + QLatin1String(c.topic) + ".htm"))
            << shell.Requests[0].Target.toStdString();
    }
    // The recorder is a local object, so the service must stop pointing at it before it goes out
    // of scope.
    SetShellService(nullptr);
}

} // namespace
} // namespace wm

// The window records of the design item kinds against the tables the designer
// kept before them: each insert tool's action, caption, hint, bar, kind, name
// prefix and band; the order of the buttons on the two bars with their
// separators; each tool's picture; and a record and a dialog for every kind the
// model builds.
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_body_lines.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_histogram.h"
#include "design/ld_host.h"
#include "design/ld_kinds.h"
#include "design/ld_legends.h"
#include "design/ld_lithology.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_registry.h"
#include "design/ld_simple_columns.h"
#include "design/ld_text_columns.h"
#include "designer/designer_tools.h"
#include "designer/ui/designer_kinds.h"
#include "designer/ui/log_design_vert_frm.h"
#include "foundation/ui/action_icons.h"
#include "design_dialogs_fixture.h"

#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace wm {
namespace {

// One expected tool record, compared field by field with what ToolInfo returns for its kind.
// EXPECT_STREQ tells an empty string from a null pointer, so where the table has "" the record
// must hold an empty string too.
struct TOldTool {
    const char *Action;
    // Captions repeat: "Pattern" and "Symbol" are on both bars, so a caption cannot identify a
    // tool.
    const char *Caption;
    const char *Hint;
    // True for a tool of the body bar, false for the header bar. In the table it agrees with the
    // Body_ or Header_ at the start of the action.
    bool BodyBar;
    // The key of the lookup; no kind occurs twice in the table.
    DesignType Kind;
    // Kinds can share a prefix: ldLith and ldLithDesc both use "Lithology", ldHistogram and
    // ldHistValues both "Bargraph".
    const char *Prefix;
    // Also bears on the free height of body tools: bkColumnFree has it and bkColumn does not. The
    // band does not settle it alone, since ldScaleBar and ldBodyLine are both bkVertLine and just
    // the scale bar is free.
    TBandKind Band;
};

// In the order of the tools' old numbering.
constexpr TOldTool OldTools[] = {
    {"Header_Static_Text_Action", "Static Text", "Add a fixed text item", false, ldStatText, "", bkBox},
    {"Header_Edit_Text_Action", "Edit Text", "Add a linked text item", false, ldEdText, "EditText", bkBox},
    {"Header_Line_Action", "Line", "Draw a line", false, ldHeadLine, "", bkFreeLine},
    {"Header_Rectangle_Action", "Rectangle", "Draw a rectangle", false, ldHeadRect, "", bkBox},
    {"Header_Picture_Action", "Picture", "Insert a raster image", false, ldHeadPict, "", bkBox},
    {"Header_Symbol_Action", "Symbol", "Insert a symbol", false, ldHdrSym, "", bkBox},
    {"Header_Pattern_Action", "Pattern", "Insert a pattern", false, ldHdrPat, "", bkBox},
    {"Header_Edit_Note_Action", "Edit Note", "Add a linked note", false, ldNote, "Note", bkBox},
    {"Header_Static_Note_Action", "Static Note", "Add a fixed note", false, ldStaticNote, "", bkBox},
    {"Header_Legend_Action", "Legend", "Add a curve or bar graph legend", false, ldHLegend, "", bkBox},
    {"Header_Pattern_Legend_Action", "Pattern Legend", "", false, ldPatLegend, "", bkBox},
    {"Header_Symbol_Legend_Action", "Symbol Legend", "", false, ldSymLegend, "", bkBox},
    {"Body_Pattern_Action", "Pattern", "Insert a lithology/stratigraphy pattern column (Lithology Data)", true, ldLith, "Lithology", bkColumnFree},
    {"Body_Description_Column", "Description", "Insert a lithology/stratigraphy description column (Lithology Data)", true, ldLithDesc, "Lithology", bkColumnFree},
    {"Body_Scale_Bar_Action", "Scale Bar", "Insert a scale bar", true, ldScaleBar, "ScaleBar", bkVertLine},
    {"Body_Curve_Action", "Curve", "Insert a curve column (Point Data)", true, ldCurve, "Curve", bkColumnFree},
    {"Body_Bar_Graph_Action", "Bar Graph", "Insert a bar graph column (Interval Data)", true, ldHistogram, "Bargraph", bkColumnFree},
    {"Body_Text_Action", "Text", "Insert a text column (Point Text or Data)", true, ldTextCol, "TextCol", bkColumn},
    {"Body_Percent_Action", "Percent", "Insert a pattern perccent column (Percent Data)", true, ldPatPerc, "PatPerc", bkColumn},
    {"Body_Symbol_Action", "Symbol", "Insert a symbol column (Symbol Data)", true, ldSymCol, "SymbolCol", bkColumn},
    {"Body_Fill_Bar_Action", "Fill Bar", "Insert a fill bar column (Fill Bar Data)", true, ldFillCol, "FillCol", bkColumn},
    {"Body_Vertical_Line_Action", "Vertical Line", "Insert a vertical body line", true, ldBodyLine, "", bkVertLine},
    {"Body_Pictures_Action", "Bitmaps", "Insert a bitmap images column", true, ldBMPCol, "BitmapCol", bkColumn},
    {"Body_Cross_Plot_Action", "Cross Plot", "Insert cross plot curves column (Point Data)", true, ldCrossFill, "CrossPlot", bkColumn},
    {"Body_Vertical_Text_Action", "Vertical Text", "Insert a vertical text column (Vertical Text, Interval Text  or Data)", true, ldVertText, "VertText", bkColumn},
    {"Body_Horizontal_Line_Action", "Horizontal Line", "Insert a horizontal line (Horizontal Line Data)", true, ldHorzLine, "HorzLine", bkHorzLine},
    {"Body_Bar_Graph_Values_Action", "Bar Graph Values", "Insert a bar graph values column (Interval Data)", true, ldHistValues, "Bargraph", bkColumn},
    {"Body_Construction_Action", "Construction", "Insert a construction column", true, ldWellCol, "WellCol", bkColumn},
    {"Body_Tadpole_Action", "Tadpoles", "Insert a tadpoles column (Tadpole Data)", true, ldTadpole, "Tadpole", bkColumn},
    {"Body_Interval_Text_Action", "Interval Text", "Insert an interval based text column (Interval Text or Data)", true, ldIntervalText, "IntText", bkColumn},
    {"Body_Aquifer_Action", "Water Level", "", true, ldAquifer, "Water Levels", bkColumn},
    {"Body_Fracture_Action", "Fracture", "Insert a fractures column (Fracture Data)", true, ldFracture, "Fracture", bkColumn},
    {"Body_Outline_Action", "Column Outline", "Add an outline.", true, ldOutline, "Outline", bkColumn},
    {"Header_Column_Legend_Action", "Column Legend", "", false, ldColLegend, "", bkBox},
};

// Pairs each action with the resource file expected as its picture. Rows are looked up by action
// name, so their order need not follow OldTools, but a new tool needs a row in both tables. Some
// body tools take the picture of their data kind from icons/data instead of one under
// icons/actions.
constexpr struct {
    const char *Action;
    const char *File;
} OldIcons[] = {
    {"Header_Static_Text_Action", ":/icons/actions/static-text.svg"},
    {"Header_Edit_Text_Action", ":/icons/actions/edit-text.svg"},
    {"Header_Line_Action", ":/icons/actions/line.svg"},
    {"Header_Rectangle_Action", ":/icons/actions/rectangle.svg"},
    {"Header_Picture_Action", ":/icons/actions/picture.svg"},
    {"Header_Symbol_Action", ":/icons/actions/symbol.svg"},
    {"Header_Pattern_Action", ":/icons/actions/pattern.svg"},
    {"Header_Edit_Note_Action", ":/icons/actions/edit-note.svg"},
    {"Header_Static_Note_Action", ":/icons/actions/static-note.svg"},
    {"Header_Legend_Action", ":/icons/actions/legend.svg"},
    {"Header_Pattern_Legend_Action", ":/icons/actions/pattern-legend.svg"},
    {"Header_Symbol_Legend_Action", ":/icons/actions/symbol-legend.svg"},
    {"Header_Column_Legend_Action", ":/icons/actions/column-legend.svg"},
    {"Body_Pattern_Action", ":/icons/data/kind-lithology.svg"},
    {"Body_Description_Column", ":/icons/actions/description.svg"},
    {"Body_Scale_Bar_Action", ":/icons/actions/scale-bar.svg"},
    {"Body_Curve_Action", ":/icons/actions/curve.svg"},
    {"Body_Bar_Graph_Action", ":/icons/actions/bar-graph.svg"},
    {"Body_Bar_Graph_Values_Action", ":/icons/actions/bar-graph-values.svg"},
    {"Body_Cross_Plot_Action", ":/icons/actions/cross-plot.svg"},
    {"Body_Text_Action", ":/icons/data/kind-point-text.svg"},
    {"Body_Interval_Text_Action", ":/icons/data/kind-interval-text.svg"},
    {"Body_Vertical_Text_Action", ":/icons/data/kind-vertical-text.svg"},
    {"Body_Percent_Action", ":/icons/data/kind-percent.svg"},
    {"Body_Symbol_Action", ":/icons/data/kind-symbol.svg"},
    {"Body_Fill_Bar_Action", ":/icons/data/kind-fill.svg"},
    {"Body_Pictures_Action", ":/icons/data/kind-bitmap.svg"},
    {"Body_Construction_Action", ":/icons/data/kind-construction.svg"},
    {"Body_Tadpole_Action", ":/icons/data/kind-tadpole.svg"},
    {"Body_Fracture_Action", ":/icons/data/kind-fracture.svg"},
    {"Body_Aquifer_Action", ":/icons/data/kind-water.svg"},
    {"Body_Horizontal_Line_Action", ":/icons/data/kind-horizontal-line.svg"},
    {"Body_Vertical_Line_Action", ":/icons/actions/vertical-line.svg"},
    {"Body_Outline_Action", ":/icons/actions/outline.svg"},
};

// Registers the design kinds and the designer's records for them before each test, since both
// tests read those registries through Tools and ToolInfo.
class DesignerKinds : public test::TDesignDialogTest {
protected:
    void SetUp() override
    {
        TDesignDialogTest::SetUp();
        RegisterDesignKinds();
        RegisterDesignerKinds();
    }
    void TearDown() override
    {
        // The dialog registry lives outside the fixture, so it is emptied here and the next test
        // starts without these entries. The base is torn down last, the reverse of SetUp.
        ClearPropertyDialogs();
        TDesignDialogTest::TearDown();
    }
};

// Ties three sources together: the kinds the model can build, the registered tools and the
// expected tables. The later loops check rules over all tools instead of table rows. For example,
// ldCurve is a body tool with free height because its band is bkColumnFree, while ldTextCol, with
// bkColumn, has none.
TEST_F(DesignerKinds, EveryKindWithAClassHasItsOldToolRecordPictureAndDialog)
{
    int tools = 0;
    // A kind without Make cannot be built and so needs no tool; counting those with one gives the
    // number of tools to expect.
    for (const TDesignKind &kind : DesignKinds())
        tools += kind.Make != nullptr;
    EXPECT_EQ(int(Tools().size()), tools);
    // The rows have 34 different kinds and each must find its tool below, so equal sizes leave no
    // tool outside the table.
    EXPECT_EQ(std::size(OldTools), Tools().size());
    for (const TOldTool &old : OldTools) {
        SCOPED_TRACE(old.Action);
        const TToolInfo *tool = ToolInfo(old.Kind);
        // ASSERT, because the pointer is read in the next lines. It ends the whole test, and the
        // trace above names the row that failed.
        ASSERT_NE(tool, nullptr);
        EXPECT_STREQ(tool->Action, old.Action);
        EXPECT_STREQ(tool->Caption, old.Caption);
        EXPECT_STREQ(tool->Hint, old.Hint);
        EXPECT_EQ(tool->BodyBar, old.BodyBar);
        EXPECT_STREQ(tool->Prefix, old.Prefix);
        EXPECT_EQ(tool->Band, old.Band);
        // Leads back from the tool to the model: what the button inserts must be a kind that can
        // be built, and the line after asks for its property dialog.
        EXPECT_NE(DesignKindOf(old.Kind)->Make, nullptr);
        EXPECT_TRUE(HasPropertyDialog(old.Kind));
    }
    for (const auto &icon : OldIcons)
        EXPECT_EQ(ActionIconFallbackFile(QString::fromLatin1(icon.Action)), QString::fromLatin1(icon.File))
            << icon.Action;
    // Free height: the header tools and the body's scale bar and free columns.
    for (const TToolInfo &tool : Tools())
        EXPECT_EQ(tool.FreeHeight, !tool.BodyBar || tool.Band == bkColumnFree || tool.Kind == ldScaleBar)
            << tool.Action;
    // Only the line and the rectangle skip their dialog on insert.
    for (const TToolInfo &tool : Tools())
        EXPECT_EQ(tool.AskOnInsert, tool.Kind != ldHeadLine && tool.Kind != ldHeadRect) << tool.Action;
}

// The expected order is written as kinds and turned into button names by one function, while
// another reads the names from the real page. Comparing names rather than captions keeps the two
// "Pattern" and "Symbol" tools apart.
TEST_F(DesignerKinds, TheBarsKeepTheirButtonsAndSeparatorsInTheOldOrder)
{
    // Each bar from the top; "-" is a separator.
    const std::vector<DesignType> header = {dtSelect, ldNone, ldStatText, ldStaticNote, ldEdText, ldNote,
                                            ldColLegend, ldHLegend, ldSymLegend, ldPatLegend, ldNone, ldHeadPict,
                                            ldHdrPat, ldHdrSym, ldNone, ldHeadLine, ldHeadRect};
    // Uses the same marks as the header list: dtSelect opens the bar and ldNone is a separator.
    // The 21 tools here and the 13 of the header make up the 34 of OldTools, so a new tool needs a
    // place in one of the two lists.
    const std::vector<DesignType> body = {dtSelect,    ldNone,     ldScaleBar,   ldNone,    ldHistogram,
                                          ldHistValues, ldCurve,   ldCrossFill,  ldNone,    ldIntervalText,
                                          ldTextCol,   ldVertText, ldNone,       ldLithDesc, ldLith,
                                          ldPatPerc,   ldNone,     ldWellCol,    ldBMPCol,  ldTadpole,
                                          ldFracture,  ldFillCol,  ldAquifer,    ldSymCol,  ldNone,
                                          ldHorzLine,  ldBodyLine, ldOutline};
    // Built after SetUp has registered the kinds, and destroyed at the end of the test body,
    // before TearDown empties the dialog registry.
    auto page = std::make_unique<TLogDesignVertFrm>();
    // Returns object names, not the visible captions: the bar, an underscore and the action, so
    // ldHeadLine on the header bar gives "Header_Tool_Bar_Header_Line_Action".
    const auto captions = [](const char *bar, const std::vector<DesignType> &kinds) {
        QStringList names;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            // The select button is recognised by its position. It has no row in OldTools and no
            // record to take an action from, so ToolInfo must not be asked for it.
            if (i == 0)
                names << QString::fromLatin1(bar) + QStringLiteral("_Select_Action");
            else if (kinds[i] == ldNone)
                names << QStringLiteral("-");
            else
                names << QString::fromLatin1(bar) + QLatin1Char('_') + QString::fromLatin1(ToolInfo(kinds[i])->Action);
        }
        return names;
    };
    // Reads the tool buttons that are direct children of the bar. findChildren returns them in
    // child order, normally the order of creation, so the check relies on the page adding its
    // buttons from the top down. Separators are tool buttons as well, recognised by a text that
    // starts with dashes.
    const auto shown = [&](const char *bar) {
        QStringList names;
        // The bar is found by its object name, the same string that starts the names of its
        // buttons.
        const auto *toolBar = page->findChild<QToolBar *>(QString::fromLatin1(bar));
        // Qt's own extension button of the bar is left out.
        for (const QToolButton *b : toolBar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
            if (b->text().startsWith(QStringLiteral("---")))
                names << QStringLiteral("-");
            else if (!b->objectName().startsWith(QStringLiteral("qt_")))
                names << b->objectName();
        return names;
    };
    // Joined into one line, so a failure prints the full order of both sides. The names contain no
    // spaces, so nothing is lost in joining.
    EXPECT_EQ(shown("Header_Tool_Bar").join(u' ').toStdString(),
              captions("Header_Tool_Bar", header).join(u' ').toStdString());
    EXPECT_EQ(shown("Body_Tool_Bar").join(u' ').toStdString(), captions("Body_Tool_Bar", body).join(u' ').toStdString());
}

} // namespace
} // namespace wm

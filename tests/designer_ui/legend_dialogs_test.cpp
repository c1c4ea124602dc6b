// The column legend and legend dialogs driven offscreen: the column lists they
// offer, the title taken from a chosen column, and what their Apply refuses.
#include "design/ld_body_lines.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_legends.h"
#include "design/ld_lithology.h"
#include "designer/ui/designer_kinds.h"
#include "designer/ui/legend_dlgs.h"
#include "property_dialog_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace wm {
namespace {

using test::FindControl;

// Checks which columns the two legend dialogs accept, how a column fills the title, what Apply
// refuses, and that the listed item kinds have dialogs registered. SetUp puts a curve named Gamma
// and a lithology column named Rocks on the body, so that the legends have columns to refer to,
// and then makes one legend of each kind. The tests change controls inside Run and compare the
// item and the warnings afterwards. The registry test stands apart: it uses no fixture and empties
// the global registry before and after itself.
class LegendDialogs : public test::TPropertyDialogTest {
protected:
    void SetUp() override
    {
        TPropertyDialogTest::SetUp();
        curve = MakeBody<TldCurve>(QStringLiteral("Gamma"));
        lith = MakeBody<TldLithology>(QStringLiteral("Rocks"));
        colLegend = Make<TldColumnLegend>();
        colLegend->EntName = QStringLiteral("Gamma");
        colLegend->Title = QStringLiteral("Gamma Ray");
        colLegend->Location = TRect{500, 500, 2500, 1000};
        legend = Make<TldLegend>();
        legend->EntName = QStringLiteral("Gamma");
        legend->Title1 = QStringLiteral("Gamma Ray");
        legend->Title2 = QStringLiteral("API units");
        legend->Location = TRect{500, 500, 2500, 1000};
    }
    template <typename T>
    T *MakeBody(const QString &name)
    {
        // The body is the current surface while the item is built and added, and liHeader1 is made
        // current again before returning, whatever was current earlier.
        controller->SetCurrentSurface(controller->Surface(liBody));
        auto made = std::make_unique<T>(controller->OList.get(), controller.get(), liBody);
        // Taken before the move, which leaves the unique_ptr empty. The list owns the item from
        // then on, so callers must not delete it.
        T *item = made.get();
        item->EntName = name;
        controller->OList->Add(std::move(made));
        controller->SetCurrentSurface(controller->Surface(liHeader1));
        return item;
    }
    // Replaces the whole text in one step. Unlike typing, setText emits textChanged but not
    // textEdited.
    static void SetLine(QWidget *d, const char *name, const QString &text)
    {
        FindControl<QLineEdit>(d, name)->setText(text);
    }

    TldCurve *curve = nullptr;
    TldLithology *lith = nullptr;
    TldColumnLegend *colLegend = nullptr;
    TldLegend *legend = nullptr;
};

TEST_F(LegendDialogs, ColumnLegendTakesAColumnsNameForAnEmptyTitle)
{
    EXPECT_TRUE(Run(
        *colLegend,
        [&](QWidget *d) {
            auto *columns = FindControl<QComboBox>(d, "ColumnCmb");
            EXPECT_GE(columns->findText(QStringLiteral("Gamma")), 0);
            EXPECT_GE(columns->count(), 2) << "lithology columns are offered too";
            // A title already there stays.
            columns->setEditText(QStringLiteral("Rocks:Pattern"));
            EXPECT_EQ(FindControl<QLineEdit>(d, "TextEd")->text(), QStringLiteral("Gamma Ray"));
            // An empty title is the condition for taking over the column's name. The column box
            // holds Rocks:Pattern at this point, so setting Gamma next is a real change; setting
            // the same text again would signal nothing.
            SetLine(d, "TextEd", QString());
            columns->setEditText(QStringLiteral("Gamma"));
            EXPECT_EQ(FindControl<QLineEdit>(d, "TextEd")->text(), QStringLiteral("Gamma"));
            Apply(d);
        },
        QStringLiteral("column-legend")));
    // Apply stores the title the column supplied, replacing the Gamma Ray from SetUp.
    EXPECT_EQ(colLegend->Title, QStringLiteral("Gamma"));
    EXPECT_EQ(colLegend->EntName, QStringLiteral("Gamma"));
}

TEST_F(LegendDialogs, BothLegendsRefuseCrossedOrEqualEdgesAndTheColumnLegendAnEmptyTitle)
{
    // The edge rows use equal pairs, the boundary case: left 2 with right 2, or top 1 with bottom
    // 1, must already be refused. Every row breaks one rule only, so exactly one warning is
    // expected.
    const struct {
        const char *name;
        bool column; // the column legend, else the legend
        const char *left, *top, *right, *bottom, *title;
        const char *warning;
    } cases[] = {
        {"column legend, equal left and right", true, "2", "0.5", "2", "1", "T",
         "The left edge value cannot be greater than the right edge value."},
        {"column legend, equal top and bottom", true, "1", "1", "2", "1", "T",
         "The top edge value cannot be greater than the bottom edge value."},
        {"column legend, empty title", true, "1", "0.5", "2", "1", "", "The Title can't be empty."},
        {"legend, equal left and right", false, "2", "0.5", "2", "1", "T",
         "The left edge value cannot be greater than the right edge value."},
        {"legend, equal top and bottom", false, "1", "1", "2", "1", "T",
         "The top edge value cannot be greater than the bottom edge value."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages->Windows.clear();
        // Both branches are cast to the base type so that the conditional yields a reference to
        // the item itself and not a copy.
        TldBase &item = c.column ? static_cast<TldBase &>(*colLegend) : static_cast<TldBase &>(*legend);
        EXPECT_FALSE(Run(item, [&](QWidget *d) {
            Type(d, "LeftIe", QString::fromLatin1(c.left));
            Type(d, "TopIe", QString::fromLatin1(c.top));
            Type(d, "RightIe", QString::fromLatin1(c.right));
            Type(d, "BottomIe", QString::fromLatin1(c.bottom));
            // The title is typed for the column legend only; the T in the other rows is not used.
            if (c.column)
                SetLine(d, "TextEd", QString::fromLatin1(c.title));
            Apply(d);
        }));
        EXPECT_EQ(StatusWarnings(), QStringList{QString::fromLatin1(c.warning)});
        // The rows type a left edge of 1 or 2 inches, which would be stored as 1000 or 2000. The
        // 500 from SetUp shows that the refused Apply wrote nothing.
        EXPECT_EQ(item.Location.Left, 500);
    }
}

TEST_F(LegendDialogs, LegendMustNameACurveOrBarGraphColumnInAnyCase)
{
    // gAMMA finds the curve Gamma regardless of case. Rocks exists, but it is a lithology column
    // and is refused with or without its Pattern part, as is an empty name.
    const struct {
        const char *typed;
        bool accepted;
    } cases[] = {{"gAMMA", true}, {"Rocks:Pattern", false}, {"Rocks", false}, {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        messages->Windows.clear();
        // The accepted row stores gAMMA, so the name is reset for each row; the refused rows check
        // that Gamma is still there.
        legend->EntName = QStringLiteral("Gamma");
        const bool applied = Run(
            *legend,
            [&](QWidget *d) {
                FindControl<QComboBox>(d, "CrvHistCmb")->setEditText(QString::fromLatin1(c.typed));
                Apply(d);
                if (c.accepted) {
                    // Shows the second page just for its screenshot, then goes back to the first.
                    FindControl<QTabWidget>(d, "Pages")->setCurrentIndex(1);
                    test::SaveScreenshot(d, QStringLiteral("header-footer-legend-titles"));
                    FindControl<QTabWidget>(d, "Pages")->setCurrentIndex(0);
                }
            },
            c.accepted ? QStringLiteral("header-footer-legend") : QString());
        EXPECT_EQ(applied, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(StatusWarnings().isEmpty());
            // The name is stored as typed, gAMMA, and not changed to the column's own spelling.
            EXPECT_EQ(legend->EntName, QString::fromLatin1(c.typed));
        } else {
            EXPECT_EQ(StatusWarnings(),
                      QStringList{QStringLiteral("The legend must be linked to an existing Curve or Histogram column.")});
            EXPECT_EQ(legend->EntName, QStringLiteral("Gamma"));
        }
    }
}

// Every header shape, legend and body line kind opens its dialog through the
// registry the items' ModifyProperties use.
TEST(ItemDialogRegistry, ShapesLegendsAndBodyLinesHaveTheirDialogs)
{
    // The registry is global, so it is emptied first: an entry left by an earlier test could
    // otherwise hide a kind that RegisterDesignerKinds fails to register.
    ClearPropertyDialogs();
    RegisterDesignerKinds();
    // The name repeats the kind as text so that a failure says which one has no dialog.
    const struct {
        DesignType kind;
        const char *name;
    } kinds[] = {{ldHeadLine, "ldHeadLine"},   {ldHeadRect, "ldHeadRect"},   {ldHdrPat, "ldHdrPat"},
                 {ldHdrSym, "ldHdrSym"},       {ldHeadPict, "ldHeadPict"},   {ldColLegend, "ldColLegend"},
                 {ldHLegend, "ldHLegend"},     {ldPatLegend, "ldPatLegend"}, {ldSymLegend, "ldSymLegend"},
                 {ldBodyLine, "ldBodyLine"},   {ldHorzLine, "ldHorzLine"},   {ldScaleBar, "ldScaleBar"}};
    for (const auto &k : kinds)
        EXPECT_TRUE(HasPropertyDialog(k.kind)) << k.name;
    // Leaves the registry empty, so a later test that needs these dialogs has to register them
    // itself.
    ClearPropertyDialogs();
}

} // namespace
} // namespace wm

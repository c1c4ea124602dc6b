// The "Help" button of each column dialog opens its own help page, the marker
// dialog the curve column's.
#include "design/ld_curve.h"
#include "design/ld_histogram.h"
#include "design/ld_lithology.h"
#include "design/ld_text_columns.h"
#include "designer/ui/curve_dlg.h"
#include "foundation/dna.h"
#include "platform/shell_service.h"
#include "column_dialog_fixture.h"

#include <functional>

namespace wm {
namespace {

using test::ClickControl;

// Clicks the help button in each dialog and reads the request that reached the shell recorder, so
// no browser is involved. LastTopic cuts the recorded target down to the bare topic name. The
// column dialogs run through the fixture's Run, while the marker dialog is called directly and
// needs its answer prepared beforehand.
class ColumnDialogHelp : public test::TColumnDialogTest {
protected:
    // The page the last help request opened, without the help base and ".htm".
    static QString LastTopic()
    {
        // No recorder or no request gives an empty string, which equals none of the topics, so a
        // help button that did nothing fails the comparison.
        TShellRecorder *shell = ShellRecorder();
        if (!shell || shell->Requests.isEmpty())
            return {};
        QString target = shell->Requests.last().Target;
        // Each end is cut only when it is there: the help base followed by
        // log_designer_body_curve.htm becomes log_designer_body_curve.
        if (target.startsWith(HelpURL))
            target.remove(0, HelpURL.size());
        if (target.endsWith(QLatin1String(".htm")))
            target.chop(4);
        return target;
    }
};

TEST_F(ColumnDialogHelp, EachDialogOpensItsOwnTopic)
{
    TShellRecorder *shell = ShellRecorder();
    ASSERT_NE(shell, nullptr);
    struct Case {
        const char *topic;
        // Called in the loop, so each column is made only when its turn comes. The design's list
        // keeps them all until the test ends.
        std::function<TldBase *()> make;
    } const cases[] = {
        {"log_designer_body_curve", [this] { return MakeBody<TldCurve>(); }},
        {"log_designer_body_bargraph", [this] { return MakeBody<TldHistogram>(); }},
        {"log_designer_body_bargraph_values", [this] { return MakeBody<TldHistText>(); }},
        {"log_designer_body_crossplot", [this] { return MakeBody<TldCrossFill>(); }},
        {"log_designer_body_text", [this] { return MakeBody<TldTextColumn>(); }},
        {"log_designer_body_vertical_text", [this] { return MakeBody<TldVerticalText>(); }},
        {"log_designer_body_interval_text", [this] { return MakeBody<TldIntervalText>(); }},
        {"log_designer_body_lith_pattern", [this] { return MakeBody<TldLithology>(); }},
        {"log_designer_body_lith_description", [this] { return MakeBody<TldDescription>(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topic);
        // Without this a dialog that requested nothing would be judged by the topic of the one
        // before.
        shell->Requests.clear();
        TldBase *item = c.make();
        EXPECT_FALSE(Run(*item, [](QWidget *d) {
            ClickControl(d, "HelpBtn");
            Close(d);
        }));
        EXPECT_EQ(LastTopic(), QLatin1String(c.topic));
    }

    shell->Requests.clear();
    // Set up before the call below, which does not return until its modal window has been closed.
    test::DriveNextModal([](QWidget *s) {
        ASSERT_NE(s, nullptr);
        ClickControl(s, "HelpBtn");
        ClickControl(s, "CancelBtn");
    });
    TCurveSymbol symbol = csSqSolid;
    TColor color = 0;
    int size = 10;
    EXPECT_FALSE(ExecuteCurveSymbolDlg(nullptr, symbol, color, size));
    EXPECT_EQ(LastTopic(), QStringLiteral("log_designer_body_curve"));
    shell->Requests.clear();
}

} // namespace
} // namespace wm

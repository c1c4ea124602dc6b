// The keys of a section's scroll box: each moves its bar, keeps the surface's
// tracked position equal to it and fires that direction's event once.
#include "design/ld_base.h"
#include "designer_section_fixture.h"

#include <QScrollBar>

#include <string>

namespace wm {
namespace {

// Sends key presses to a section's scroll box and checks the bars, the surface's own copy of the
// position and the move events together. Show must run first, since it attaches the event
// handlers; ScrollTo then sets a start position and empties the event log, Key presses a key and
// ExpectAt compares the result.
class ScrollTrackKeysTest : public test::TDesignerSectionTest {
protected:
    void Show(TLocId section)
    {
        ShowSection(section, QSize(2000, 1200), 300, QSize(600, 500));
        track->OnHorizMove = [this](TScrollTrack *sender) {
            EXPECT_EQ(sender, track);
            events += 'h';
        };
        track->OnVertMove = [this](TScrollTrack *) { events += 'v'; };
    }
    void ScrollTo(int h, int v)
    {
        track->SetHorizPos(h);
        track->SetVertPos(v);
        // Cleared last, so that the log holds just what the following keys cause.
        events.clear();
    }
    void Key(Qt::Key key) { QTest::keyClick(track, key); }
    int HMax() const { return track->horizontalScrollBar()->maximum(); }
    int VMax() const { return track->verticalScrollBar()->maximum(); }
    int ClientHeight() const { return track->viewport()->height(); }
    int HStep() const { return track->horizontalScrollBar()->singleStep(); }
    int VStep() const { return track->verticalScrollBar()->singleStep(); }
    void ExpectAt(int h, int v)
    {
        EXPECT_EQ(track->HorizPos(), h);
        EXPECT_EQ(track->VertPos(), v);
        // The surface stores its position separately from the bars, so a key that updated one
        // alone would fail here.
        EXPECT_EQ(track->Surface()->iHorizpos, h);
        EXPECT_EQ(track->Surface()->iVertPos, v);
    }

    // One letter per event in the order fired, 'h' or 'v'; a doubled event shows as a doubled
    // letter.
    std::string events;
};

TEST_F(ScrollTrackKeysTest, HomeReturnsHorizontallyFirstThenVertically)
{
    Show(liHeader1);
    ScrollTo(300, 200);
    Key(Qt::Key_Home);
    ExpectAt(0, 200);
    EXPECT_EQ(events, "h");
    Key(Qt::Key_Home);
    ExpectAt(0, 0);
    EXPECT_EQ(events, "hv");
    Key(Qt::Key_Home);
    EXPECT_EQ(events, "hv") << "at the origin Home moves nothing";

    // End the other way round: to the horizontal end, then the vertical one.
    Key(Qt::Key_End);
    ExpectAt(HMax(), 0);
    Key(Qt::Key_End);
    ExpectAt(HMax(), VMax());
    // The log was not cleared after the Home keys, so it still begins with their "hv".
    EXPECT_EQ(events, "hvhv");
}

TEST_F(ScrollTrackKeysTest, EachKeyMovesItsBarWithinTheRange)
{
    Show(liHeader1);
    // The page cases start as far down as 2 * c + 7 and need that position to exist without being
    // clamped.
    ASSERT_GT(VMax(), 3 * ClientHeight());
    ASSERT_GT(HMax(), 1000);
    const int c = ClientHeight();
    struct Case {
        const char *what;
        Qt::Key key;
        // Moves are clamped to the range: page up from c - 1 would reach -1 and stops at 0. Down
        // at the end stays at VMax() yet still fires its event, unlike Home at the origin.
        int h, v;             // before
        int wantH, wantV;     // after
        const char *event;
    } cases[] = {
        {"page up", Qt::Key_PageUp, 300, 2 * c + 7, 300, c + 7, "v"},
        {"page up near the top", Qt::Key_PageUp, 300, c - 1, 300, 0, "v"},
        {"page down", Qt::Key_PageDown, 300, 7, 300, c + 7, "v"},
        {"page down near the end", Qt::Key_PageDown, 300, VMax() - c + 1, 300, VMax(), "v"},
        {"left", Qt::Key_Left, 300, 5, 300 - HStep(), 5, "h"},
        {"left within a step of 0", Qt::Key_Left, HStep() - 1, 5, 0, 5, "h"},
        {"right", Qt::Key_Right, 300, 5, 300 + HStep(), 5, "h"},
        {"right near the end", Qt::Key_Right, HMax() - 1, 5, HMax(), 5, "h"},
        {"up", Qt::Key_Up, 300, 200, 300, 200 - VStep(), "v"},
        {"down", Qt::Key_Down, 300, 200, 300, 200 + VStep(), "v"},
        {"down at the end", Qt::Key_Down, 300, VMax(), 300, VMax(), "v"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ScrollTo(k.h, k.v);
        Key(k.key);
        ExpectAt(k.wantH, k.wantV);
        EXPECT_EQ(events, k.event);
    }
}

TEST_F(ScrollTrackKeysTest, TheBodyBoxDoesNotScrollVertically)
{
    Show(liBody);
    ScrollTo(300, 0);
    // The second End would go on to the vertical end in a header section; here it has to leave the
    // position at 0.
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_Down, Qt::Key_End, Qt::Key_End})
        Key(key);
    ExpectAt(HMax(), 0);
}

} // namespace
} // namespace wm

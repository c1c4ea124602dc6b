#include "foundation/us_dates.h"

#include "testmain/test_support.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

// The forms the date reader takes, with the clock in 2024 for the texts that leave
// out their year. The short-year window is shown through its callers' tests.
TEST(UsDates, FormsOfDateAndTime)
{
    test::FakeClock clock(QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
    const QDate june1(2020, 6, 1);
    struct Case {
        const char *text;
        QDate date; // invalid: only a time
        QTime time; // invalid: only a date
    } const cases[] = {
        {"6/1/2020", june1, {}},
        {"  06/01/2020\t", june1, {}},
        {"6 / 1 / 2020", june1, {}}, // command files have always let blanks stand there
        {"6/1", {2024, 6, 1}, {}},
        {"6/1/2020 10:05", june1, {10, 5}},
        {"6/1/2020  10:05:07", june1, {10, 5, 7}},
        {"6/1/2020 10:05:07.25", june1, {10, 5, 7, 250}},
        {"6/1/2020 10:05:07.5 pm", june1, {22, 5, 7, 500}},
        {"6/1/2020 10:05PM", june1, {22, 5}},
        {"6/1/2020 12:00 AM", june1, {0, 0}},
        {"6/1/2020 12:30 Pm", june1, {12, 30}},
        {"6/1 7:00", {2024, 6, 1}, {7, 0}},
        {"6/1/2020\u00a010:05", june1, {10, 5}},
        {"23:59:59.999", {}, {23, 59, 59, 999}},
        {" 9:05 am ", {}, {9, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TUsDateTime read;
        ASSERT_TRUE(ReadUsDateTime(QString::fromUtf8(c.text), read));
        EXPECT_EQ(read.HasDate, c.date.isValid());
        EXPECT_EQ(read.HasTime, c.time.isValid());
        EXPECT_EQ(read.Date, c.date.isValid() ? c.date : QDate(1899, 12, 30));
        EXPECT_EQ(read.Time, c.time.isValid() ? c.time : QTime(0, 0));
        // No zone's clock change can move the value.
        EXPECT_EQ(read.DateTime().offsetFromUtc(), 0);
        EXPECT_EQ(read.DateTime().date(), read.Date);
        EXPECT_EQ(read.DateTime().time(), read.Time);
    }
}

TEST(UsDates, TextsThatAreNoDateLeaveTheResultAlone)
{
    const char *const refused[] = {
        "", "   ", "6", "6/", "/1/2020", "6//2020", "6/1/", "2/30/2020", "13/1/2020", "0/1/2020", "6/1/0000",
        "6/1/20201", "6-1-2020", "+6/1/2020", "6/-1/2020", "6/1/2020x", "6/1/2020,10:05", "6/1/202010:05",
        "6/1/2020 10", "6/1/2020 10:", "6/1/2020 :05", "6/1/2020 24:00", "6/1/2020 10:60", "6/1/2020 10:05:60",
        "6/1/2020 10:05:07.1234", "6/1/2020 10:05:07.", "6/1/2020 0:30 AM", "6/1/2020 13:00 PM",
        "6/1/2020 10:05 P", "6/1/2020 10:05 XM", "6/1/2020 10:05 AM AM", "10:05 6/1/2020", "6/1/2020 6/2/2020",
        "\u0666/\u0661/\u0662\u0660\u0662\u0660", "1234567890/1/2020",
    };
    for (const char *text : refused) {
        TUsDateTime read;
        read.Date = QDate(2001, 2, 3);
        EXPECT_FALSE(ReadUsDateTime(QString::fromUtf8(text), read)) << text;
        EXPECT_EQ(read.Date, QDate(2001, 2, 3)) << text;
        EXPECT_FALSE(read.HasDate) << text;
    }
}

} // namespace
} // namespace wm

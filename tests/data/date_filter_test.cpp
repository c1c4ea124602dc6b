/*
 * Checks how a date filter takes its kind and dates from the program settings, decides which dates
 * pass, and writes its state back when it is destroyed. Each fixture test first puts values into a
 * settings object built over a temporary folder and only then constructs a filter, since the
 * filter picks them up at construction. The end has an order too: filters live in the test body or
 * an inner block, so they are gone before the fixture drops the settings they write to. The last
 * test runs a filter with no settings at all.
 */
#include "data/date_filter.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace wm {
namespace {

// The time of day is a fraction of a day of 1440 minutes: 12:00 adds 720 / 1440 = 0.5. Equal
// arguments give the same double, so the tests can compare with EXPECT_EQ and need no tolerance.
double At(int y, int m, int d, int h = 0, int min = 0)
{
    return DateToDaySerial(QDate(y, m, d)) + (h * 60 + min) / 1440.0;
}

// A settings object whose folders all lie in a fresh temporary folder, set as the
// global one while the test runs.
class DateFilterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Former values in the order they were replaced. Only the pointer to the name is kept, so
    // setEnv needs names that outlive the test, such as literals.
    std::vector<std::pair<const char *, QByteArray>> savedEnv;
    // Made once the folders point into dir.
    std::optional<test::ScopedSettings> scopedSettings;
    // Borrowed from scopedSettings, valid from the end of SetUp until TearDown resets it.
    TDNA *settings = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString base = dir.path() + QLatin1Char('/');
        setEnv("WELMORA_PROGRAM_DATA", base + "ProgramData");
        setEnv("WELMORA_DOCUMENTS", base + "Documents");
        setEnv("WELMORA_LOCAL_APP_DATA", base + "LocalAppData");
        setEnv("XDG_CONFIG_HOME", base + "config");
        settings = scopedSettings.emplace().get();
    }

    void TearDown() override
    {
        // The settings go first, while the variables still point into the temporary folder.
        // Restoring backwards means a name set twice would end with its oldest value.
        scopedSettings.reset();
        for (auto it = savedEnv.rbegin(); it != savedEnv.rend(); ++it)
            qputenv(it->first, it->second);
    }

    void setEnv(const char *name, const QString &value)
    {
        savedEnv.emplace_back(name, qgetenv(name));
        qputenv(name, QFile::encodeName(value));
    }

    // Fills the five settings a filter is made from; a filter that already exists keeps the values
    // it was built with.
    void store(TFilterType type, bool useTime, double exact, double start, double end)
    {
        settings->DateFilterType = type;
        settings->UseTime = useTime;
        settings->ExactDate = exact;
        settings->StartDate = start;
        settings->EndDate = end;
    }
};

TEST_F(DateFilterTest, NoFilterPassesEveryDate)
{
    // The stored dates are narrow on purpose: if the kind were ignored, samples such as 1990 or
    // 1e6 would fail.
    store(ftNone, false, At(2020, 3, 1), At(2020, 1, 1), At(2020, 1, 2));
    const TTimeDateFilter filter;
    for (const double d : {0.0, -700.5, At(1990, 5, 5, 13, 14), At(2020, 3, 1), 1e6})
        EXPECT_TRUE(filter.DateWithinRange(d)) << d;
}

TEST_F(DateFilterTest, FiltersMadeFromTheSettingsTestTheirDates)
{
    struct Case {
        const char *what;
        TFilterType type;
        bool useTime;
        double exact, start, end;
        double sample;
        bool passes;
    };
    const double exactNoon = At(2020, 3, 1, 12);
    // These two also serve swapped. A reversed range is not put in order: 15 January, between its
    // ends, fails, while 1 and 31 January themselves pass.
    const double jan1 = At(2020, 1, 1), jan31 = At(2020, 1, 31);
    const double jan1at10 = At(2020, 1, 1, 10), jan31at18 = At(2020, 1, 31, 18);
    const Case cases[] = {
        {"exact day, same morning", ftExact, false, exactNoon, 0, 0, At(2020, 3, 1, 8), true},
        {"exact day, next midnight", ftExact, false, exactNoon, 0, 0, At(2020, 3, 2), false},
        {"exact day, evening before", ftExact, false, exactNoon, 0, 0, At(2020, 2, 29, 23, 59), false},
        {"exact time, same time", ftExact, true, exactNoon, 0, 0, exactNoon, true},
        {"exact time, same morning", ftExact, true, exactNoon, 0, 0, At(2020, 3, 1, 8), false},
        {"whole days, first day", ftRange, false, 0, jan1, jan31, At(2020, 1, 1, 6), true},
        {"whole days, inside", ftRange, false, 0, jan1, jan31, At(2020, 1, 15, 12), true},
        {"whole days, last day late", ftRange, false, 0, jan1, jan31, At(2020, 1, 31, 23, 30), true},
        {"whole days, day after", ftRange, false, 0, jan1, jan31, At(2020, 2, 1), false},
        {"whole days, day before", ftRange, false, 0, jan1, jan31, At(2019, 12, 31, 23, 59), false},
        {"whole days from stored times", ftRange, false, 0, jan1at10, jan31at18, At(2020, 1, 1, 8), true},
        {"times, before the start", ftRange, true, 0, jan1at10, jan31at18, At(2020, 1, 1, 8), false},
        {"times, end day afternoon", ftRange, true, 0, jan1at10, jan31at18, At(2020, 1, 31, 15), true},
        {"times, after the end", ftRange, true, 0, jan1at10, jan31at18, At(2020, 1, 31, 19), false},
        {"reversed, inside", ftRange, false, 0, jan31, jan1, At(2020, 1, 15), false},
        {"reversed, one end", ftRange, false, 0, jan31, jan1, jan1, true},
        {"reversed, other end", ftRange, false, 0, jan31, jan1, jan31, true},
    };
    for (const Case &c : cases) {
        store(c.type, c.useTime, c.exact, c.start, c.end);
        // Made anew after each store. Without times only days count, so an exact date of 1 March
        // 12:00 passes 08:00 that day; with times the same sample fails.
        const TTimeDateFilter filter;
        EXPECT_EQ(filter.DateWithinRange(c.sample), c.passes) << c.what;
    }
}

TEST_F(DateFilterTest, RangeSetThroughThePropertiesKeepsItsTimesAcrossCompiles)
{
    store(ftRange, true, 0, At(2019, 1, 1), At(2019, 1, 2));
    const double endDaySample = At(2020, 1, 31, 15);
    const double startDaySample = At(2020, 1, 1, 8);
    {
        // The block ends the filter's life, which writes its range to the settings; the next
        // filter can only know the 2020 dates from there, as 2019 was stored before.
        TTimeDateFilter filter;
        filter.SetStartDateTime(At(2020, 1, 1, 10));
        filter.SetEndDateTime(At(2020, 1, 31, 18));
        EXPECT_EQ(filter.StartDate, At(2020, 1, 1, 10));
        EXPECT_EQ(filter.EndDate, At(2020, 1, 31, 18));
        EXPECT_TRUE(filter.DateWithinRange(endDaySample));
        EXPECT_FALSE(filter.DateWithinRange(startDaySample));
    }
    const TTimeDateFilter next;
    EXPECT_TRUE(next.DateWithinRange(endDaySample));
    EXPECT_FALSE(next.DateWithinRange(startDaySample));

    // Without times the same setters drop the time of day.
    store(ftRange, false, 0, 0, 0);
    // StartDateTime keeps the 10:00 it was given, while StartDate, the bound derived from it,
    // falls to midnight. That is why 08:00 on 1 January passes here and failed above.
    TTimeDateFilter days;
    days.SetStartDateTime(At(2020, 1, 1, 10));
    days.SetEndDateTime(At(2020, 1, 31, 18));
    EXPECT_EQ(days.StartDateTime(), At(2020, 1, 1, 10));
    EXPECT_EQ(days.StartDate, At(2020, 1, 1));
    EXPECT_EQ(days.EndDate, At(2020, 1, 31));
    EXPECT_TRUE(days.DateWithinRange(startDaySample));
    EXPECT_TRUE(days.DateWithinRange(At(2020, 1, 31, 23)));
}

TEST_F(DateFilterTest, FreeingWritesTheFiveSettingsBack)
{
    store(ftNone, false, 0, 0, 0);
    {
        TTimeDateFilter filter;
        filter.FilterType = ftExact;
        filter.UseTime = true;
        filter.ExactDateTime = At(2021, 6, 7, 8, 9);
        filter.ExactDate = At(2000, 1, 1); // derived: never stored
        filter.SetStartDateTime(At(2021, 1, 2, 3, 4));
        filter.SetEndDateTime(At(2021, 5, 6, 7, 8));
        EXPECT_EQ(settings->DateFilterType, ftNone); // nothing reaches the settings before
    }
    EXPECT_EQ(settings->DateFilterType, ftExact);
    EXPECT_TRUE(settings->UseTime);
    EXPECT_EQ(settings->ExactDate, At(2021, 6, 7, 8, 9));
    EXPECT_EQ(settings->StartDate, At(2021, 1, 2, 3, 4));
    EXPECT_EQ(settings->EndDate, At(2021, 5, 6, 7, 8));

    const TTimeDateFilter again;
    EXPECT_EQ(again.FilterType, ftExact);
    EXPECT_TRUE(again.UseTime);
    EXPECT_EQ(again.ExactDateTime, At(2021, 6, 7, 8, 9));
    // Derived again from the stored ExactDateTime; with UseTime on it keeps the 08:09, and the
    // 2000 date set by hand has left no trace.
    EXPECT_EQ(again.ExactDate, At(2021, 6, 7, 8, 9));
    EXPECT_EQ(again.StartDateTime(), At(2021, 1, 2, 3, 4));
    EXPECT_EQ(again.EndDateTime(), At(2021, 5, 6, 7, 8));
}

TEST(DateFilterWithoutSettings, PassesEverythingAndStoresNothing)
{
    // The filter is also destroyed here with no settings to write to, so both its constructor and
    // destructor must cope with null.
    const TTimeDateFilter filter(nullptr);
    EXPECT_EQ(filter.FilterType, ftNone);
    EXPECT_TRUE(filter.DateWithinRange(At(2020, 1, 1)));
}

} // namespace
} // namespace wm

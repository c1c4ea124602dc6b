/*
 * Checks the text form of an up time with fixed values, and the Linux probes by what must hold on
 * whatever machine runs the test.
 */
#include "platform/system_probes.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace wm {
namespace {

TEST(UpTimeText, ClockWithDaysOnlyWhenThereAreAny)
{
    // 86399 seconds is the last value without days; 86400 turns to "1 day", in the singular, and
    // 183845 gives "2 days 03:04:05".
    const struct {
        qint64 Seconds;
        const char *Text;
    } cases[] = {{0, "00:00:00"}, {59, "00:00:59"}, {3661, "01:01:01"}, {86399, "23:59:59"},
                 {86400, "1 day 00:00:00"}, {2 * 86400 + 3 * 3600 + 4 * 60 + 5, "2 days 03:04:05"}};
    for (const auto &c : cases)
        EXPECT_EQ(UpTimeText(c.Seconds), QString::fromLatin1(c.Text)) << c.Seconds;
}

TEST(LinuxSystemProbes, AnswerOnThisMachine)
{
    TLinuxSystemProbes probes;
    EXPECT_TRUE(probes.OperatingSystem().has_value());
    ASSERT_TRUE(probes.Memory().has_value());
    EXPECT_TRUE(probes.Memory()->contains(QStringLiteral("MB")));
    EXPECT_TRUE(probes.SystemUpTime().has_value());
    ASSERT_TRUE(probes.ProgramUpTime().has_value());
    // Eight characters are hh:mm:ss without a days part, which holds while the test process is
    // less than a day old.
    EXPECT_EQ(probes.ProgramUpTime()->size(), 8) << probes.ProgramUpTime()->toStdString();
    ASSERT_TRUE(probes.ProcessorCount().has_value());
    EXPECT_GE(*probes.ProcessorCount(), 1);
    EXPECT_EQ(probes.ProcessId(), QCoreApplication::applicationPid());
    ASSERT_TRUE(probes.AllocatedMemory().has_value());
    EXPECT_TRUE(probes.AllocatedMemory()->endsWith(QStringLiteral(" KB")));
}

} // namespace
} // namespace wm

/*
 * Checks that shell requests of the test run reach the recorder, that an argument with quotes and
 * blanks arrives as one piece, and that FailCode turns later requests into failures.
 */
#include "platform/shell_service.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

TEST(ShellService, NoShellSwitchSelectsTheRecorder)
{
    TShellRecorder *rec = ShellRecorder();
    ASSERT_NE(rec, nullptr);
    rec->Requests.clear();
    EXPECT_TRUE(Shell().Execute(QString(), QStringLiteral("https://example.org")).Ok);
    const TShellResult r = Shell().StartProcess(QStringLiteral("prog"), {QStringLiteral("a \"b\" c")}, QString(), false);
    EXPECT_TRUE(r.Ok);
    ASSERT_EQ(rec->Requests.size(), 2);
    EXPECT_EQ(rec->Requests[1].Arguments, QStringList{QStringLiteral("a \"b\" c")});

    rec->FailCode = 5;
    EXPECT_EQ(Shell().Execute(QString(), QStringLiteral("x")).Code, 5);
    EXPECT_FALSE(Shell().StartElevated(QStringLiteral("setup"), {}).Ok);
    // Left set, the code would fail requests of tests that run later.
    rec->FailCode = 0;
    rec->Requests.clear();
}

} // namespace
} // namespace wm

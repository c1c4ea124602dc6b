/*
 * Checks that a PDF print job leaves an earlier file of the same name as it was until End, and
 * replaces it only if the commit succeeds. One printer runs two jobs on the same name: the first
 * with a commit fault injected, the second without.
 */
#include "platform/printer_service.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

#include <optional>

namespace wm {
namespace {

TEST(PdfFilePrinter, AJobReplacesTheFileOnlyWhenItEndsWhole)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("print.pdf"));
    const QByteArray earlier("%PDF-1.4 an earlier print");
    TPdfFilePrinter printer(name);
    const struct {
        const char *what;
        bool fails;
    } cases[] = {{"the finished file cannot take the name", true}, {"the job ends", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteBytes(name, earlier);
        // Made anew in each pass, so the fault of the first case is gone before the second job
        // begins.
        std::optional<test::ScopedSaveFault> fault;
        if (c.fails)
            fault.emplace(TSaveFault::Commit);
        std::unique_ptr<IPrintJob> job = printer.BeginJob(QStringLiteral("Log"));
        QPainter painter;
        ASSERT_TRUE(painter.begin(job->Device()));
        painter.drawLine(0, 0, 100, 100);
        // The painter has to let go of the device before End finishes the file.
        painter.end();
        // A print under way does not touch the earlier file.
        EXPECT_EQ(test::ReadBytes(name), earlier);
        EXPECT_EQ(job->End(), !c.fails);
        const QByteArray after = test::ReadBytes(name);
        EXPECT_EQ(after == earlier, c.fails);
        EXPECT_TRUE(after.startsWith("%PDF"));
    }
}

} // namespace
} // namespace wm

// The log the document and export tests share: compiled with its depth still
// unknown, it pages to five pages once drawn, in inches and in centimetres.
#include "compile/lv_header.h"
#include "logview/log_page_renderer.h"
#include "log_fixture.h"

#include <gtest/gtest.h>

using namespace wm;
using namespace wm::test;

namespace {

using LogFixture = TLogFixture;

TEST_F(LogFixture, CompilesToFivePagesInBothUnits)
{
    for (const bool inches : {true, false}) {
        SCOPED_TRACE(inches ? "inches" : "centimetres");
        std::unique_ptr<TWRBaseList> log = CompileFixtureLog(inches);
        ASSERT_NE(log, nullptr);
        const TLVHeader &h = *log->Header;
        EXPECT_LT(h.CalcDepth, 0.0);
        EXPECT_DOUBLE_EQ(h.Header1Ht, 1.0);
        EXPECT_DOUBLE_EQ(h.Footer1Ht, 1.0);
        EXPECT_NEAR(h.HeaderMargin, 0.25, 1e-9);
        EXPECT_EQ(h.UnitScalar == 1.0, inches);
        EXPECT_EQ(log->Count(), 6); // two page numbers, three columns and the depth axis

        TLogPageRenderer renderer(std::move(log));
        EXPECT_EQ(renderer.PageCount(), kLogFixturePages);
        EXPECT_GE(renderer.Log().Header->CalcDepth, 100.0);
        const TLVPage *last = renderer.Page(kLogFixturePages - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_DOUBLE_EQ(last->Base, 100.0);
        EXPECT_FALSE(renderer.RenderPage(kLogFixturePages - 1, 96).isNull());
    }
    EXPECT_TRUE(messages->Seen.isEmpty());
}

} // namespace

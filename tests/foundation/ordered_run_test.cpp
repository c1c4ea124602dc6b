#include "foundation/ordered_run.h"

#include "test_feedback.h"

#include <gtest/gtest.h>

#include <QString>

#include <atomic>
#include <stdexcept>

namespace wm {
namespace {

using test::TTestFeedback;

struct TRunCase {
    int count;
    int threads;
    int window = 0; // 0: the run's own, twice the threads
};

class OrderedRun : public ::testing::TestWithParam<TRunCase> {};

// Every piece is made once and taken in order, and no more than the window is
// ever made ahead of the writer, however the workers race.
TEST_P(OrderedRun, TakesEveryPieceOnceInOrderWithinTheWindow)
{
    const TRunCase c = GetParam();
    std::atomic<int> madeCount{0};
    std::atomic<int> taken{0};
    std::atomic<int> mostAhead{0};
    std::vector<int> order;
    TTestFeedback feedback;
    const TOrderedEnd end = RunOrdered<QString>(
        c.count, c.threads,
        [&](int i) {
            const int ahead = ++madeCount - taken.load();
            for (int seen = mostAhead.load(); ahead > seen && !mostAhead.compare_exchange_weak(seen, ahead);) {
            }
            // Later pieces finish first now and then.
            if (i % 3 == 0)
                std::this_thread::yield();
            return QString::number(i * i);
        },
        [&](int i, QString &&value) {
            EXPECT_EQ(value, QString::number(i * i));
            order.push_back(i);
            ++taken;
            return true;
        },
        feedback, c.window);
    EXPECT_EQ(end, TOrderedEnd::Done);
    ASSERT_EQ(int(order.size()), c.count);
    for (int i = 0; i < c.count; ++i)
        EXPECT_EQ(order[std::size_t(i)], i);
    EXPECT_EQ(madeCount.load(), c.count);
    if (c.threads > 1) {
        EXPECT_LE(mostAhead.load(), (c.window > 0 ? c.window : 2 * c.threads) + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, OrderedRun,
                         ::testing::Values(TRunCase{0, 4}, TRunCase{1, 4}, TRunCase{5, 1}, TRunCase{5, 8},
                                           TRunCase{200, 2}, TRunCase{200, 8}, TRunCase{200, 8, 3}),
                         [](const ::testing::TestParamInfo<TRunCase> &info) {
                             return "count" + std::to_string(info.param.count) + "threads" +
                                    std::to_string(info.param.threads) +
                                    (info.param.window > 0 ? "window" + std::to_string(info.param.window) : "");
                         });

// Pieces begun and not yet taken never exceed the window, whether the writer is slow
// or not: the raster writers rely on it to hold one drawn band per worker.
TEST(OrderedRunEnds, PiecesAheadOfTheWriterStayWithinTheWindow)
{
    for (const int window : {0, 1, 4}) {
        SCOPED_TRACE(window);
        constexpr int kThreads = 4;
        const int limit = window > 0 ? window : 2 * kThreads;
        std::atomic<int> ahead{0}, most{0};
        TTestFeedback feedback;
        const TOrderedEnd end = RunOrdered<int>(
            120, kThreads,
            [&](int i) {
                const int now = ++ahead;
                for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
                }
                return i;
            },
            [&](int i, int &&value) {
                --ahead;
                if (i % 3 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return value == i;
            },
            feedback, window);
        EXPECT_EQ(end, TOrderedEnd::Done);
        EXPECT_LE(most.load(), limit + 1); // the piece handed to the writer and not yet counted off
    }
}

TEST(OrderedRunEnds, CancelStopsTheWorkersAndTakesNothingMore)
{
    for (const int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        TTestFeedback feedback(3); // stops once three pieces were reported
        std::atomic<int> madeCount{0};
        int taken = 0;
        const TOrderedEnd end = RunOrdered<int>(
            1000, threads, [&](int i) { ++madeCount; return i; },
            [&](int i, int &&) {
                feedback.Progress(i, 1000);
                ++taken;
                return true;
            },
            feedback);
        EXPECT_EQ(end, TOrderedEnd::Cancelled);
        EXPECT_EQ(taken, 3);
        // The workers stop at the window, not at the end of the job.
        EXPECT_LE(madeCount.load(), 3 + 2 * threads + threads);
    }
}

// Cancel pressed while pieces are drawn: a feedback's flag stops the workers at
// once, even where its Cancelled() would only say so later, and the run ends
// instead of waiting for pieces nobody makes. Only the pieces other workers had
// already claimed may still start.
TEST(OrderedRunEnds, TheCancelFlagStopsTheWorkersAtOnce)
{
    struct TFlagFeedback final : IJobFeedback {
        void Progress(int, int) override {}
        void Step(const QString &) override {}
        bool Cancelled() override { return false; }
        const std::atomic<bool> *CancelFlag() override { return &flag; }
        std::atomic<bool> flag{false};
    };
    for (const int threads : {2, 8}) {
        SCOPED_TRACE(threads);
        TFlagFeedback feedback;
        std::atomic<int> startedAfter{0};
        std::atomic<int> madeCount{0};
        const TOrderedEnd end = RunOrdered<int>(
            1000, threads,
            [&](int i) {
                if (feedback.flag.load())
                    ++startedAfter;
                ++madeCount;
                if (i == 5)
                    feedback.flag = true;
                return i;
            },
            [](int, int &&) { return true; }, feedback);
        EXPECT_EQ(end, TOrderedEnd::Cancelled);
        EXPECT_LE(startedAfter.load(), threads - 1);
        EXPECT_LT(madeCount.load(), 6 + 2 * threads + threads);
    }
}

TEST(OrderedRunEnds, AFailedPieceReachesTheCallerAfterTheOnesBeforeIt)
{
    for (const int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        std::vector<int> taken;
        EXPECT_THROW(RunOrdered<int>(
                         50, threads,
                         [](int i) {
                             if (i == 7)
                                 throw std::runtime_error("no page");
                             return i;
                         },
                         [&](int i, int &&) {
                             taken.push_back(i);
                             return true;
                         },
                         NoJobFeedback()),
                     std::runtime_error);
        EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    }
}

TEST(OrderedRunEnds, AWriterThatRefusesStopsTheRun)
{
    for (const int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        int taken = 0;
        const TOrderedEnd end = RunOrdered<int>(
            100, threads, [](int i) { return i; },
            [&](int i, int &&) {
                ++taken;
                return i < 4;
            },
            NoJobFeedback());
        EXPECT_EQ(end, TOrderedEnd::Stopped);
        EXPECT_EQ(taken, 5);
    }
}

TEST(OrderedRunEnds, TheThreadCountFollowsTheSettingOrTheMachine)
{
    SetRenderThreads(3);
    EXPECT_EQ(RenderThreads(), 3);
    SetRenderThreads(0);
    EXPECT_GE(RenderThreads(), 1);
}

} // namespace
} // namespace wm

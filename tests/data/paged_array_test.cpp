#include "data/paged_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace wm {
namespace {

// Runs of every length about a page's edges, one longer than a page and empty
// ones, among single elements: each run reads back side by side from its
// index, every element from its own, after a trim and after more appended.
TEST(PagedArray, RunsStaySideBySideAndElementsWhereTheyWereAcrossPagesAndTrims)
{
    using TArray = TPagedArray<char16_t>;
    constexpr size_t kPage = TArray::kPage;
    TArray array;
    std::vector<std::pair<size_t, std::vector<char16_t>>> runs;
    char16_t next = 1;
    const auto appendRun = [&](size_t count) {
        std::vector<char16_t> run(count);
        for (char16_t &c : run)
            c = next++;
        runs.emplace_back(array.AppendRun(run.data(), run.size()), run);
    };
    const auto expectAll = [&](const char *when) {
        SCOPED_TRACE(when);
        for (const auto &[at, run] : runs) {
            ASSERT_TRUE(run.empty() || array.Run(at)) << at;
            EXPECT_TRUE(std::equal(run.begin(), run.end(), array.Run(at))) << at << " of " << run.size();
            for (size_t i = 0; i < run.size(); ++i)
                ASSERT_EQ(array[at + i], run[i]);
        }
    };
    for (const size_t count : {size_t(3), size_t(0), size_t(5), kPage - 9, size_t(20), size_t(1), 2 * kPage + 7,
                               size_t(4), kPage, size_t(0), size_t(2)})
        appendRun(count);
    expectAll("appended");
    EXPECT_GE(array.capacity(), array.size());
    array.Trim();
    expectAll("trimmed");
    appendRun(30);
    appendRun(kPage / 2);
    expectAll("grown again");
}

// Elements pushed one at a time sort in place as a vector of them does.
TEST(PagedArray, PushedElementsSortAsAVectorDoes)
{
    TPagedArray<int> array;
    std::vector<int> model;
    const size_t count = 3 * TPagedArray<int>::kPage + 11;
    for (size_t i = 0; i < count; ++i) {
        const int value = int((i * 7919) % 1000);
        array.push_back(value);
        model.push_back(value);
    }
    array.resize(count + 5, -1);
    model.resize(count + 5, -1);
    std::stable_sort(array.begin(), array.end());
    std::stable_sort(model.begin(), model.end());
    ASSERT_EQ(array.size(), model.size());
    EXPECT_TRUE(std::equal(model.begin(), model.end(), array.begin()));
}

// Truncated anywhere (the first page, a page's edge, amid a run longer than a
// page, past a trimmed last page), the array keeps its first elements, gives
// back the capacity past them, and grows again as a vector would.
TEST(PagedArray, TruncatedArraysKeepTheirFirstElementsAndGrowAgain)
{
    using TArray = TPagedArray<int>;
    constexpr size_t kPage = TArray::kPage;
    for (const size_t keep : {size_t(0), size_t(5), kPage, kPage + 1, 2 * kPage + 3, 4 * kPage - 1, 5 * kPage + 2}) {
        for (const bool trimmed : {false, true}) {
            SCOPED_TRACE(testing::Message() << keep << (trimmed ? " trimmed" : ""));
            TArray array;
            std::vector<int> model;
            for (int i = 0; i < int(2 * kPage); ++i)
                array.push_back(i);
            std::vector<int> run(2 * kPage + 9);
            std::iota(run.begin(), run.end(), 100000);
            const size_t at = array.AppendRun(run.data(), run.size());
            for (int i = 0; i < int(kPage + 7); ++i)
                array.push_back(-i);
            if (trimmed)
                array.Trim();
            // The padding a long run leaves behind it to the page's edge is no element.
            const size_t runEnd = at + run.size();
            const auto padding = [&](size_t i) { return i >= runEnd && i < (runEnd + kPage - 1) / kPage * kPage; };
            for (size_t i = 0; i < std::min(keep, array.size()); ++i)
                model.push_back(padding(i) ? 0 : array[i]);
            const size_t capacity = array.capacity();
            array.Truncate(keep);
            ASSERT_EQ(array.size(), model.size());
            EXPECT_LE(array.capacity(), capacity);
            if (keep <= kPage) {
                EXPECT_LE(array.capacity(), kPage);
            }
            for (int i = 0; i < int(kPage) + 3; ++i) {
                array.push_back(7 * i);
                model.push_back(7 * i);
            }
            ASSERT_EQ(array.size(), model.size());
            for (size_t i = 0; i < model.size(); ++i) {
                if (!(padding(i) && i < keep)) {
                    ASSERT_EQ(array[i], model[i]) << i;
                }
            }
        }
    }
}

} // namespace
} // namespace wm

/*
 * Checks a list that owns its items by letting each item write its name to a log when it is
 * destroyed. The log shows what was freed and in which order, and an item that knows its list also
 * notes whether the list still held it at that moment. Items taken out by Extract or Replace come
 * back in a unique_ptr and must not appear in the log while it holds them.
 */
#include "foundation/owned_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wm {
namespace {

// Records its own end, and whether the list still held it then.
struct TTracked {
    TTracked(std::string name, std::vector<std::string> *ended, const TOwnedList<TTracked> *list = nullptr)
        : Name(std::move(name)), Ended(ended), List(list)
    {
    }
    // The destructor asks the list about the item, so the list must be in a usable state whenever
    // it frees one.
    ~TTracked() { Ended->push_back(Name + (List && List->Contains(this) ? " (listed)" : "")); }
    std::string Name;
    std::vector<std::string> *Ended;
    const TOwnedList<TTracked> *List;
};

std::vector<std::string> names(const TOwnedList<TTracked> &list)
{
    std::vector<std::string> out;
    for (const TTracked *item : list)
        out.push_back(item->Name);
    return out;
}

TEST(OwnedList, ItemsAreFreedOnlyOnceOutOfTheList)
{
    std::vector<std::string> ended;
    {
        TOwnedList<TTracked> list;
        for (const char *name : {"a", "b", "c", "d"})
            list.AddNew(name, &ended, &list);
        list.Delete(1);
        EXPECT_EQ(ended, std::vector<std::string>{"b"});
        EXPECT_TRUE(list.Remove(list.Items(0)));
        EXPECT_FALSE(list.Remove(nullptr));
        list.Delete(7); // outside: nothing happens
        EXPECT_EQ(names(list), (std::vector<std::string>{"c", "d"}));
        list.Clear();
        // Clear frees from the back, so d ends before c.
        EXPECT_EQ(ended, (std::vector<std::string>{"b", "a", "d", "c"}));
        // Left in the list on purpose, so that the list's own destructor has an item to free.
        list.AddNew("e", &ended, &list);
    }
    EXPECT_EQ(ended.back(), "e");
}

TEST(OwnedList, ExtractInsertReplaceAndMove)
{
    // Declared before the list, because items freed by the list's destructor still write to it.
    std::vector<std::string> ended;
    TOwnedList<TTracked> list;
    TTracked *a = list.AddNew("a", &ended);
    TTracked *b = list.AddNew("b", &ended);
    list.AddNew("c", &ended);

    std::unique_ptr<TTracked> taken = list.Extract(b);
    EXPECT_EQ(taken.get(), b);
    // b is alive in taken but no longer in the list, so a second Extract finds nothing.
    EXPECT_EQ(list.Extract(b), nullptr);
    EXPECT_EQ(list.ExtractAt(-1), nullptr);
    list.Insert(-3, std::move(taken)); // limited to the front
    list.Insert(99, std::make_unique<TTracked>("z", &ended)); // limited to the end
    EXPECT_EQ(names(list), (std::vector<std::string>{"b", "a", "c", "z"}));
    EXPECT_TRUE(ended.empty());

    std::unique_ptr<TTracked> old = list.Replace(0, std::make_unique<TTracked>("B", &ended));
    EXPECT_EQ(old.get(), b);
    EXPECT_EQ(list.IndexOf(a), 1);

    // The cases share one list, each starting from the order the last one left. The target is the
    // item's final index: from B a c z, moving 0 to 3 gives a c z B.
    struct Case {
        int from, to;
        std::vector<std::string> after;
    } cases[] = {
        {0, 3, {"a", "c", "z", "B"}},
        {3, 0, {"B", "a", "c", "z"}},
        {1, 2, {"B", "c", "a", "z"}},
        {0, 4, {"B", "c", "a", "z"}}, // outside: nothing moves
        {-1, 0, {"B", "c", "a", "z"}},
    };
    for (const Case &c : cases) {
        list.Move(c.from, c.to);
        EXPECT_EQ(names(list), c.after) << c.from << " to " << c.to;
    }
    EXPECT_EQ(list.Entries(), (std::vector<TTracked *>{list[0], list[1], a, list[3]}));
    // Four items make 4 the first index outside. Items throws there, while Delete and Move ignore
    // such an index.
    EXPECT_THROW(list.Items(4), std::out_of_range);
}

} // namespace
} // namespace wm

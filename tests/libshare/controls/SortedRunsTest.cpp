// A list sorted a run at a time as it grows ends in the stable sort's order, and a comparison that contradicts
// itself only gives some order of the same elements.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "controls/SortedRuns.h"

namespace {

using Item = std::pair<int, int>;  // key, place it came in

// The last argument of EndRun tells whether the list is complete: false while it grows, true for
// the closing call. When the count divides evenly, as 16 by 16, the closing call brings no new
// elements, and for an empty input it is the sole call.
template <typename Compare>
std::vector<Item> SortedAsItGrows(const std::vector<Item>& input, size_t runLength, Compare compare) {
    controls::CSortedRuns<Item> runs;
    std::vector<Item> items;
    for (const Item& item : input) {
        items.push_back(item);
        if (items.size() % runLength == 0) runs.EndRun(items, compare, false);
    }
    runs.EndRun(items, compare, true);
    return items;
}

TEST(SortedRunsTest, TheListEndsInTheStableSortsOrder) {
    std::mt19937 random(7);
    const auto byKey = [](const Item& a, const Item& b) { return a.first - b.first; };
    // With runs of 16, the counts 16 and 17 end exactly on a run and one element past it.
    for (const size_t count : {0u, 1u, 5u, 16u, 17u, 100u, 1000u, 4097u}) {
        for (const size_t runLength : {1u, 3u, 16u}) {
            std::vector<Item> input;
            // Twenty keys give many ties in the longer lists. The second number is the element's
            // place, so comparing whole pairs reveals a tie that was swapped.
            for (size_t i = 0; i < count; ++i) input.emplace_back(static_cast<int>(random() % 20), static_cast<int>(i));
            std::vector<Item> expected = input;
            std::stable_sort(expected.begin(), expected.end(),
                             [](const Item& a, const Item& b) { return a.first < b.first; });
            EXPECT_EQ(SortedAsItGrows(input, runLength, byKey), expected) << count << " items, runs of " << runLength;
        }
    }
}

// Elements are moved through the sorts and merges: each text must arrive whole, none emptied on the way.
TEST(SortedRunsTest, ElementsThatOwnTheirTextArriveWhole) {
    std::mt19937 random(11);
    std::vector<std::string> input;
    for (int i = 0; i < 300; ++i)
        input.push_back(std::string(20, static_cast<char>('a' + random() % 5)) + std::to_string(i));
    // Just the 20 equal letters are compared, so texts with the same letter tie and the number
    // behind them shows whether they kept their order.
    const auto byText = [](const std::string& a, const std::string& b) { return a.compare(0, 20, b, 0, 20); };
    controls::CSortedRuns<std::string> runs;
    std::vector<std::string> items;
    for (const std::string& text : input) {
        items.push_back(text);
        if (items.size() % 7 == 0) runs.EndRun(items, byText, false);
    }
    runs.EndRun(items, byText, true);
    std::vector<std::string> expected = input;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const std::string& a, const std::string& b) { return byText(a, b) < 0; });
    EXPECT_EQ(items, expected);
}

TEST(SortedRunsTest, AComparisonThatContradictsItselfKeepsTheElements) {
    std::vector<Item> input;
    for (int i = 0; i < 500; ++i) input.emplace_back(i % 7, i);
    // The sum is the same both ways round: places 1 and 2 each go before the other, 1 and 3 each
    // after. std::sort has undefined behaviour with such a rule; EndRun must still finish.
    const auto contradicting = [](const Item& a, const Item& b) { return (a.second + b.second) % 3 == 0 ? -1 : 1; };
    std::vector<Item> sorted = SortedAsItGrows(input, 16, contradicting);
    // Places are unique, so ordering by them restores the input exactly if no element was lost or
    // doubled.
    std::sort(sorted.begin(), sorted.end(), [](const Item& a, const Item& b) { return a.second < b.second; });
    EXPECT_EQ(sorted, input);
}

TEST(SortedRunsTest, AClearedListStartsAfresh) {
    const auto byKey = [](const Item& a, const Item& b) { return a.first - b.first; };
    controls::CSortedRuns<Item> runs;
    std::vector<Item> items = {{3, 0}, {2, 1}, {1, 2}};
    runs.EndRun(items, byKey, false);
    items = {{5, 0}, {4, 1}};
    // Clear gets no list: the caller has replaced the elements itself, and the remembered run of
    // three must go before EndRun sees a list of two.
    runs.Clear();
    runs.EndRun(items, byKey, true);
    EXPECT_EQ(items, (std::vector<Item>{{4, 1}, {5, 0}}));
}

}  // namespace

// The index sort orders any table it reaches through compare and swap as std::sort does.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "chart/engine/vex_index_sort.h"

TEST(VexIndexSort, OrdersRandomTablesAsStdSort) {
    std::mt19937 random(47);
    struct Shape {
        int size;
        int range; // small ranges give many equal values
    };
    const Shape shapes[] = {{0, 10},  {1, 10},     {2, 2},    {3, 3},         {17, 4},
                            {100, 2}, {257, 1000}, {1000, 5}, {5000, 1 << 24}};
    for (const Shape& shape : shapes)
        for (int round = 0; round < 20; ++round) {
            std::vector<int> values(shape.size);
            for (int& v : values)
                v = int(random() % shape.range);
            // A second column travels with the first, as a series' labels follow its values.
            std::vector<int> tags(values.size());
            for (size_t i = 0; i < tags.size(); ++i)
                tags[i] = values[i] * 7 + 1;
            std::vector<int> expected = values;
            std::sort(expected.begin(), expected.end());

            int swaps = 0;
            IndexQuickSort(
                0, shape.size - 1,
                [&](int a, int b) { return (values[a] > values[b]) - (values[a] < values[b]); },
                [&](int a, int b) {
                    std::swap(values[a], values[b]);
                    std::swap(tags[a], tags[b]);
                    ++swaps;
                });
            ASSERT_EQ(values, expected) << "size " << shape.size << " round " << round;
            for (size_t i = 0; i < tags.size(); ++i)
                ASSERT_EQ(tags[i], values[i] * 7 + 1);
        }
}

TEST(VexIndexSort, SortsOnlyTheRangeAndKeepsSortedInputUnswapped) {
    std::vector<int> values{9, 5, 4, 3, 2, 1, 0};
    auto compare = [&](int a, int b) { return values[a] - values[b]; };
    int swaps = 0;
    auto swap = [&](int a, int b) {
        std::swap(values[a], values[b]);
        ++swaps;
    };
    IndexQuickSortFn(1, 5, compare, swap);
    EXPECT_EQ(values, (std::vector<int>{9, 1, 2, 3, 4, 5, 0}));

    std::vector<int> sorted(10000);
    for (int i = 0; i < 10000; ++i)
        sorted[i] = i;
    swaps = 0;
    IndexQuickSort(
        0, 9999, [&](int a, int b) { return sorted[a] - sorted[b]; },
        [&](int a, int b) {
            std::swap(sorted[a], sorted[b]);
            ++swaps;
        });
    EXPECT_EQ(swaps, 0);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
}

#pragma once
// Sorting a collection that is reached only through its indexes: series sort their values, their
// colours and their labels together this way.

#include <functional>

// Compare(a, b): negative, 0 or positive as item a sorts before, with or after item b.
using TIndexCompare = std::function<int(int a, int b)>;
using TIndexSwap = std::function<void(int a, int b)>;

// Sorts the items low .. high in place, not stably: equal items may change order. The pivot is
// an index that follows its item when a swap moves it. Recursion goes into the smaller part
// only, so the depth stays logarithmic whatever the data.
template <class Compare, class Swap>
void IndexQuickSort(int low, int high, Compare&& compare, Swap&& swap) {
    while (low < high) {
        int i = low;
        int j = high;
        int pivot = low + (high - low) / 2;
        while (i < j) {
            while (compare(i, pivot) < 0)
                ++i;
            while (compare(pivot, j) < 0)
                --j;
            if (i < j) {
                swap(i, j);
                if (i == pivot)
                    pivot = j;
                else if (j == pivot)
                    pivot = i;
            }
            if (i <= j) {
                ++i;
                --j;
            }
        }
        if (j - low < high - i) {
            if (j > low) IndexQuickSort(low, j, compare, swap);
            low = i;
        } else {
            if (i < high) IndexQuickSort(i, high, compare, swap);
            high = j;
        }
    }
}

// The same for callers that hold the comparison and the exchange as function objects.
void IndexQuickSortFn(int low, int high, const TIndexCompare& compare, const TIndexSwap& swap);

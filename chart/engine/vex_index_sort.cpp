#include "chart/engine/vex_index_sort.h"

void IndexQuickSortFn(int low, int high, const TIndexCompare& compare, const TIndexSwap& swap) {
    IndexQuickSort(low, high, compare, swap);
}

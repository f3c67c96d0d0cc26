#pragma once

// A stable merge sort driven by a three-way comparison (negative: first before second). It only ever
// compares elements of the range and writes each element once per pass, so a comparison that is not
// consistent (a < b and b < a both claimed, as the lists' text rules can) gives some order, never a crash.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace controls {

template <typename T, typename Compare>
void StableMergeSort(std::vector<T>& items, Compare compare) {
    const size_t n = items.size();
    if (n < 2) return;
    std::vector<T> buffer(n);
    std::vector<T>* from = &items;
    std::vector<T>* to = &buffer;
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t left = 0; left < n; left += 2 * width) {
            const size_t mid = std::min(left + width, n);
            const size_t right = std::min(left + 2 * width, n);
            size_t a = left;
            size_t b = mid;
            size_t out = left;
            // Take from the right run only when it is strictly smaller: equal elements keep their order.
            // Each element is read once a pass, so it is moved, not copied.
            while (a < mid && b < right)
                (*to)[out++] = std::move(compare((*from)[b], (*from)[a]) < 0 ? (*from)[b++] : (*from)[a++]);
            while (a < mid) (*to)[out++] = std::move((*from)[a++]);
            while (b < right) (*to)[out++] = std::move((*from)[b++]);
        }
        std::swap(from, to);
    }
    if (from != &items) items.swap(buffer);
}

}  // namespace controls

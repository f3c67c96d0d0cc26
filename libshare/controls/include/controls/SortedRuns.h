#pragma once

// A list that grows at its end and is sorted a run at a time as it grows (a list filled over slices): each run is
// sorted when it ends and merged with the runs before it as soon as they are no longer than it (a binary
// counter), so the merging is spread over the filling and the last run's end merges only the few runs left. The
// order is the stable sort's; a comparison that is not consistent gives some order, never a crash (as
// StableMergeSort).

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "controls/MergeSort.h"

namespace controls {

template <typename T>
class CSortedRuns {
public:
    // Sorts the items added since the last run ended, then merges; when last, merges every run into one.
    template <typename Compare>
    void EndRun(std::vector<T>& items, Compare compare, bool last) {
        const size_t first = std::min(m_end, items.size());
        std::vector<T> run(std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(first)),
                           std::make_move_iterator(items.end()));
        StableMergeSort(run, compare);
        std::move(run.begin(), run.end(), items.begin() + static_cast<std::ptrdiff_t>(first));
        if (first < items.size()) m_starts.push_back(first);
        m_end = items.size();
        while (m_starts.size() >= 2 && (last || Length(m_starts.size() - 1) >= Length(m_starts.size() - 2))) {
            const size_t mid = m_starts.back();
            m_starts.pop_back();
            Merge(items, m_starts.back(), mid, compare);
        }
        if (last) Clear();
    }

    void Clear() {
        m_starts.clear();
        m_end = 0;
        m_buffer = {};
    }

private:
    size_t Length(size_t run) const { return (run + 1 < m_starts.size() ? m_starts[run + 1] : m_end) - m_starts[run]; }

    // [first, mid) and [mid, m_end) in place, the left run copied aside.
    template <typename Compare>
    void Merge(std::vector<T>& items, size_t first, size_t mid, Compare compare) {
        m_buffer.assign(std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(first)),
                        std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(mid)));
        size_t a = 0;
        size_t b = mid;
        size_t out = first;
        // The right run's element goes first only when strictly smaller: equal elements keep their order. Elements
        // are moved: out stays behind b while the left run lasts, so none is moved onto itself.
        while (a < m_buffer.size() && b < m_end)
            items[out++] = std::move(compare(items[b], m_buffer[a]) < 0 ? items[b++] : m_buffer[a++]);
        while (a < m_buffer.size()) items[out++] = std::move(m_buffer[a++]);
    }

    std::vector<size_t> m_starts;  // where each run starts, each run longer than the next
    size_t m_end = 0;              // where the last run ended
    std::vector<T> m_buffer;
};

}  // namespace controls

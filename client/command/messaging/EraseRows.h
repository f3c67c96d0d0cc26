#pragma once

// Deletes rows by index from a window's row list: from the last to the first, so earlier indexes stay valid;
// indexes out of range are ignored.

#include <algorithm>
#include <vector>

template <typename Row>
void EraseRows(std::vector<Row>& rows, std::vector<int> indexes) {
    std::sort(indexes.rbegin(), indexes.rend());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (const int index : indexes)
        if (index >= 0 && index < static_cast<int>(rows.size())) rows.erase(rows.begin() + index);
}

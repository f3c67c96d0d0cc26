#pragma once

// Deletes rows by index from a window's row list in one pass, the rows left keeping their order; indexes out of
// range or given twice are ignored.

#include <cstddef>
#include <utility>
#include <vector>

template <typename Row>
void EraseRows(std::vector<Row>& rows, const std::vector<int>& indexes) {
    std::vector<bool> erase(rows.size(), false);
    bool any = false;
    for (const int index : indexes) {
        if (index < 0 || index >= static_cast<int>(rows.size())) continue;
        erase[static_cast<size_t>(index)] = true;
        any = true;
    }
    if (!any) return;
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (erase[i]) continue;
        if (kept != i) rows[kept] = std::move(rows[i]);
        ++kept;
    }
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(kept), rows.end());
}

#pragma once

// The "(online/total)" after the root's and every group's name in a device tree, kept by running counts: one
// walk of the whole tree counts every vehicle item once, then each vehicle whose online state changed moves the
// counts of its groups up to the root by one, and only those groups' texts are written again. A tree whose
// items were replaced since the walk (another root or another item count) is walked again. UI thread only.

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "controls/CommCtrl.h"

class CTreeCtrl;

class CGroupCounts {
public:
    explicit CGroupCounts(CTreeCtrl* tree) : m_tree(tree) {}

    // Counts every item below the root (groups descended, anything else a vehicle) and writes every group's text.
    void Recount();
    // The vehicles (ids) that may have gone online or offline; the others' counts stay.
    void Update(const std::vector<int>& vehicleIds);
    // The same in parts, from vehicleIds[next] on until sliceUp says so, asked every
    // CDevCtrlMgr::kVehiclesPerSliceAsk vehicles (the texts of the groups it moved written each time); true once next
    // is through.
    bool Update(const std::vector<int>& vehicleIds, size_t& next, const std::function<bool()>& sliceUp);

private:
    struct Count {
        int total = 0;
        int online = 0;
    };
    void CountLevel(HTREEITEM item, Count& count);
    void WriteText(HTREEITEM item, const Count& count);
    bool TreeReplaced() const;

    CTreeCtrl* m_tree;
    HTREEITEM m_root = nullptr;
    UINT m_itemCount = 0;
    std::unordered_map<HTREEITEM, Count> m_groups;  // the root and every group item
    std::unordered_map<HTREEITEM, bool> m_online;   // every counted vehicle item, online as counted
};

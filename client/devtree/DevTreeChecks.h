#pragma once

// The check boxes of a device tree kept across a refill. Before the tree is emptied the boxes are taken by what
// their items stand for; after the refill each vehicle's new item gets its vehicle's box back, and every group
// and the root follow their children as a click would have left them (all checked, all unchecked, else partly);
// a group or root without a child box keeps its own. Vehicles new to the tree stay unchecked. No check-change
// message goes out: what the boxes stand for (the monitor list) has not changed. UI thread only.

#include <utility>
#include <vector>

class CTreeCtrl;

class CDevTreeChecks {
public:
    // Nothing is taken from a tree without a checked or partly checked box: a refill leaves it as it is.
    static CDevTreeChecks Take(const CTreeCtrl& tree);
    void Restore(CTreeCtrl& tree) const;

private:
    // (id, check index), sorted by id: a fleet's boxes are taken in one pass without an allocation each.
    using Boxes = std::vector<std::pair<int, int>>;
    static int Find(const Boxes& boxes, int id, int otherwise);

    Boxes m_vehicles;
    Boxes m_groups;
    int m_root = 0;
};

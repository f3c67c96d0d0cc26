#pragma once

// The "(online/total)" after the root's and every group's name in a device tree, kept by running counts: one
// walk of the whole tree counts every vehicle item once, then each vehicle whose online state changed moves the
// counts of its groups up to the root by one, and only those groups' texts are written again. A tree whose
// items were replaced since the walk (another root or another item count) is walked again. The walk of a fleet's
// tree can go a slice of the event loop at a time (StartRecount): the changes told meanwhile are taken once it is
// through. UI thread only.

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "controls/CommCtrl.h"
#include "devtree/SlicedWork.h"

class CTreeCtrl;

class CGroupCounts {
public:
    explicit CGroupCounts(CTreeCtrl* tree) : m_tree(tree) {}

    // Counts every item below the root (groups descended, anything else a vehicle) and writes every group's text.
    void Recount();
    // The same walk in slices (CSlicedWork), each group's text written once its items are counted; replaces a walk
    // under way (its done does not run). The walk begins in the event loop's next turn: it is started as a fill ends,
    // in the turn that gave the tree's boxes back.
    void StartRecount(std::function<void()> done = {});
    bool IsRecounting() const { return m_work.IsRunning(); }
    // The vehicles (ids) that may have gone online or offline; the others' counts stay. While a walk in slices is
    // under way, once it is through.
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
    // A group of the walk in slices: its item, what is counted below it so far, and its children as they were when
    // the walk came to it with the next one to count (a level re-sorted between two slices moves no child past the
    // walk, nor twice through it).
    struct Level {
        HTREEITEM item = nullptr;
        Count count;
        std::vector<HTREEITEM> children;
        size_t next = 0;
    };
    Level LevelOf(HTREEITEM item) const;
    void Clear();
    void CountLevel(HTREEITEM item, Count& count);
    // Counts the vehicle item (online as the model has it now) into count.
    void CountVehicle(HTREEITEM item, Count& count);
    // The group's count is through: kept, written and added to its parent's.
    void EndGroup(HTREEITEM item, const Count& count, Count* parent);
    bool ContinueRecount(const CSlicedWork::SliceUp& sliceUp);
    void WriteText(HTREEITEM item, const Count& count);
    bool TreeReplaced() const;

    CTreeCtrl* m_tree;
    HTREEITEM m_root = nullptr;
    UINT m_itemCount = 0;
    std::unordered_map<HTREEITEM, Count> m_groups;  // the root and every group item
    std::unordered_map<HTREEITEM, bool> m_online;   // every counted vehicle item, online as counted
    // The walk in slices: the groups from the root down to the one being counted, and the vehicles told meanwhile.
    CSlicedWork m_work;
    std::vector<Level> m_walk;
    std::vector<int> m_toldMeanwhile;
};

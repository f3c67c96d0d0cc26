/*
 * Counts vehicles per group by one of two full walks: a recursive one, or one with its own stack
 * that can pause between slices. Both begin with Clear, which notes the root and item count that
 * TreeReplaced compares later, and both finish a group through EndGroup. Update then only moves
 * the stored counts, so it needs a finished walk: during a sliced one it queues the ids, and on a
 * replaced tree it recounts instead.
 */
#include "devtree/GroupCounts.h"

#include <QString>

#include <algorithm>
#include <utility>

#include "controls/TreeCtrl.h"
#include "controls/TreeItemModel.h"
#include "devtree/DevCtrlMgr.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace {
// An id the registry does not know counts as offline, though its item still adds to the total.
bool IsOnlineItem(const CTreeCtrl* tree, HTREEITEM item) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(CDevCtrlMgr::ItemId(tree, item));
    return vehicle && vehicle->IsOnline();
}
}  // namespace

// Stops the walk before emptying the stack its step works on. Root and item count are taken before
// counting starts, so a tree replaced during the walk is noticed too.
void CGroupCounts::Clear() {
    m_work.Stop();
    m_walk.clear();
    m_toldMeanwhile.clear();
    m_groups.clear();
    m_online.clear();
    m_root = m_tree->GetRootItem();
    m_itemCount = m_tree->GetCount();
}

void CGroupCounts::Recount() {
    Clear();
    if (m_root == nullptr) return;
    Count count;
    CountLevel(m_root, count);
}

// Children first: level gathers the whole subtree, then EndGroup writes it and adds it to the
// caller's count. Three vehicles (2 online) beside a subgroup of two (1 online) give "(1/2)" for
// the subgroup, then "(3/5)" here.
void CGroupCounts::CountLevel(HTREEITEM item, Count& count) {
    Count level;
    for (HTREEITEM child = m_tree->GetChildItem(item); child != nullptr; child = m_tree->GetNextSiblingItem(child)) {
        if (CDevCtrlMgr::IsGroupItem(m_tree, child)) {
            CountLevel(child, level);
        } else {
            CountVehicle(child, level);
        }
    }
    EndGroup(item, level, &count);
}

void CGroupCounts::CountVehicle(HTREEITEM item, Count& count) {
    const bool online = IsOnlineItem(m_tree, item);
    m_online.emplace(item, online);
    ++count.total;
    if (online) ++count.online;
}

void CGroupCounts::EndGroup(HTREEITEM item, const Count& count, Count* parent) {
    m_groups[item] = count;
    WriteText(item, count);
    if (parent != nullptr) {
        parent->total += count.total;
        parent->online += count.online;
    }
}

void CGroupCounts::StartRecount(std::function<void()> done) {
    Clear();
    if (m_root == nullptr) {
        if (done) done();
        return;
    }
    m_walk.push_back(LevelOf(m_root));
    // IsRecounting is true from here on, so changes told before the first slice are queued as
    // well.
    m_work.StartLater([this](const CSlicedWork::SliceUp& sliceUp) { return ContinueRecount(sliceUp); },
                      [this, done = std::move(done)](bool) {
                          // A tree filled again meanwhile is counted by the walk after its fill.
                          const std::vector<int> told = std::exchange(m_toldMeanwhile, {});
                          // CSlicedWork has already stopped when it calls this, so Update applies
                          // the ids instead of queueing them again. An id whose state the walk
                          // already saw changes nothing, as Update compares with m_online.
                          if (!TreeReplaced()) Update(told);
                          if (done) done();
                      });
}

bool CGroupCounts::ContinueRecount(const CSlicedWork::SliceUp& sliceUp) {
    // The tree was filled again meanwhile: the next walk counts it.
    if (TreeReplaced()) {
        m_walk.clear();
        return true;
    }
    size_t counted = 0;
    while (!m_walk.empty()) {
        Level& level = m_walk.back();
        if (level.next == level.children.size()) {
            // Copied out because pop_back destroys the Level that these belong to.
            const HTREEITEM item = level.item;
            const Count count = level.count;
            m_walk.pop_back();
            EndGroup(item, count, m_walk.empty() ? nullptr : &m_walk.back().count);
            continue;
        }
        // The position moves on before a subgroup is pushed: push_back may reallocate m_walk and
        // leave the level reference dangling, and the walk must resume at the next sibling.
        const HTREEITEM child = level.children[level.next++];
        if (CDevCtrlMgr::IsGroupItem(m_tree, child)) {
            m_walk.push_back(LevelOf(child));
            continue;
        }
        CountVehicle(child, level.count);
        // Returning false leaves m_walk as it is, and the next slice goes on from its last entry.
        if (++counted % 256 == 0 && sliceUp()) return false;
    }
    return true;
}

CGroupCounts::Level CGroupCounts::LevelOf(HTREEITEM item) const {
    Level level;
    level.item = item;
    if (const CTreeItemModel::Node* node = m_tree->Model()->Find(item)) {
        level.children.reserve(node->children.size());
        for (const CTreeItemModel::Node* child : node->children)
            level.children.push_back(CTreeItemModel::HandleOf(child));
    }
    return level;
}

bool CGroupCounts::TreeReplaced() const {
    return m_tree->GetRootItem() != m_root || m_tree->GetCount() != m_itemCount;
}

void CGroupCounts::Update(const std::vector<int>& vehicleIds) {
    size_t next = 0;
    Update(vehicleIds, next, [] { return false; });
}

bool CGroupCounts::Update(const std::vector<int>& vehicleIds, size_t& next, const std::function<bool()>& sliceUp) {
    if (IsRecounting()) {
        m_toldMeanwhile.insert(m_toldMeanwhile.end(), vehicleIds.begin() + static_cast<std::ptrdiff_t>(next),
                               vehicleIds.end());
        next = vehicleIds.size();
        return true;
    }
    if (TreeReplaced()) {
        // The recount reads every vehicle's present state, so the remaining ids need no handling
        // of their own.
        Recount();
        next = vehicleIds.size();
        return true;
    }
    std::vector<HTREEITEM> changed;
    while (next < vehicleIds.size()) {
        const HTREEITEM item = g_DevCtrlMgr.FindVehicleItem(m_tree, vehicleIds[next++]);
        // Vehicles without an item in this tree, or with one the walk did not count, are passed
        // over.
        const auto counted = item != nullptr ? m_online.find(item) : m_online.end();
        if (counted != m_online.end()) {
            const bool online = IsOnlineItem(m_tree, item);
            if (online != counted->second) {
                counted->second = online;
                for (HTREEITEM group = m_tree->GetParentItem(item); group != nullptr;
                     group = m_tree->GetParentItem(group)) {
                    const auto it = m_groups.find(group);
                    if (it == m_groups.end()) break;
                    // Totals stay as they are: a vehicle coming online under a group at 2/5 and a
                    // root at 7/20 makes them 3/5 and 8/20.
                    it->second.online += online ? 1 : -1;
                    changed.push_back(group);
                }
            }
        }
        if (next % CDevCtrlMgr::kVehiclesPerSliceAsk == 0 && sliceUp()) break;
    }
    // Sorting brings equal handles together for unique, so a group moved by ten vehicles is
    // written once. This also runs after a break, so texts match the counts at the end of each
    // part.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (HTREEITEM group : changed) WriteText(group, m_groups[group]);
    return next == vehicleIds.size();
}

void CGroupCounts::WriteText(HTREEITEM item, const Count& count) {
    QString text = m_tree->GetItemText(item);
    // Cuts the old counts off before adding the new: "North(3/10)" becomes "North", then
    // "North(4/10)".
    if (const qsizetype open = text.indexOf(u'('); open >= 0) text.truncate(open);
    m_tree->SetItemText(item, text + QStringLiteral("(%1/%2)").arg(count.online).arg(count.total));
}

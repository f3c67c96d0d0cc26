#include "devtree/GroupCounts.h"

#include <QString>

#include <algorithm>

#include "controls/TreeCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace {
bool IsOnlineItem(const CTreeCtrl* tree, HTREEITEM item) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(CDevCtrlMgr::ItemId(tree, item));
    return vehicle && vehicle->IsOnline();
}
}  // namespace

void CGroupCounts::Recount() {
    m_groups.clear();
    m_online.clear();
    m_root = m_tree->GetRootItem();
    m_itemCount = m_tree->GetCount();
    if (m_root == nullptr) return;
    Count count;
    CountLevel(m_root, count);
}

void CGroupCounts::CountLevel(HTREEITEM item, Count& count) {
    for (HTREEITEM child = m_tree->GetChildItem(item); child != nullptr; child = m_tree->GetNextSiblingItem(child)) {
        if (CDevCtrlMgr::IsGroupItem(m_tree, child)) {
            Count group;
            CountLevel(child, group);
            count.total += group.total;
            count.online += group.online;
        } else {
            const bool online = IsOnlineItem(m_tree, child);
            m_online.emplace(child, online);
            ++count.total;
            if (online) ++count.online;
        }
    }
    m_groups[item] = count;
    WriteText(item, count);
}

bool CGroupCounts::TreeReplaced() const {
    return m_tree->GetRootItem() != m_root || m_tree->GetCount() != m_itemCount;
}

void CGroupCounts::Update(const std::vector<int>& vehicleIds) {
    size_t next = 0;
    Update(vehicleIds, next, [] { return false; });
}

bool CGroupCounts::Update(const std::vector<int>& vehicleIds, size_t& next, const std::function<bool()>& sliceUp) {
    if (TreeReplaced()) {
        Recount();
        next = vehicleIds.size();
        return true;
    }
    std::vector<HTREEITEM> changed;
    while (next < vehicleIds.size()) {
        const HTREEITEM item = g_DevCtrlMgr.FindVehicleItem(m_tree, vehicleIds[next++]);
        const auto counted = item != nullptr ? m_online.find(item) : m_online.end();
        if (counted != m_online.end()) {
            const bool online = IsOnlineItem(m_tree, item);
            if (online != counted->second) {
                counted->second = online;
                for (HTREEITEM group = m_tree->GetParentItem(item); group != nullptr;
                     group = m_tree->GetParentItem(group)) {
                    const auto it = m_groups.find(group);
                    if (it == m_groups.end()) break;
                    it->second.online += online ? 1 : -1;
                    changed.push_back(group);
                }
            }
        }
        if (next % CDevCtrlMgr::kVehiclesPerSliceAsk == 0 && sliceUp()) break;
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (HTREEITEM group : changed) WriteText(group, m_groups[group]);
    return next == vehicleIds.size();
}

void CGroupCounts::WriteText(HTREEITEM item, const Count& count) {
    QString text = m_tree->GetItemText(item);
    if (const qsizetype open = text.indexOf(u'('); open >= 0) text.truncate(open);
    m_tree->SetItemText(item, text + QStringLiteral("(%1/%2)").arg(count.online).arg(count.total));
}

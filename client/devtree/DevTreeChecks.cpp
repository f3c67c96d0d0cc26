/*
 * Carries a tree's check boxes over a refill by id instead of by item handle, since a refill makes
 * new items. Take walks the old tree into two tables sorted by id, for vehicles and groups, plus
 * the root's box. Restore walks the new tree children first, looks vehicles up by binary search
 * and derives the boxes above from those below. Take has to run before the tree is emptied,
 * Restore after the refill.
 */
#include "devtree/DevTreeChecks.h"

#include <algorithm>

#include "controls/TreeCheck.h"
#include "controls/TreeCtrl.h"
#include "controls/TreeItemModel.h"
#include "devtree/DevTreeItems.h"

using devtree::ItemKind;

namespace {

using Node = CTreeItemModel::Node;

// The box sits in the state image bits, 12 to 15: a state of 0x2000 gives index 2.
int CheckIndex(const Node& node) {
    return static_cast<int>((node.state & TVIS_STATEIMAGEMASK) >> 12);
}

int IdOf(const Node& node) {
    return static_cast<int>(static_cast<uint32_t>(node.data));
}

ItemKind KindOf(const Node& node) {
    return devtree::KindOfImages(node.image, node.selectedImage);
}

}  // namespace

CDevTreeChecks CDevTreeChecks::Take(const CTreeCtrl& tree) {
    CDevTreeChecks checks;
    checks.m_vehicles.reserve(tree.GetCount());
    bool marked = false;
    auto walk = [&](auto&& self, const Node& node) -> void {
        const int index = CheckIndex(node);
        marked = marked || index == controls::kCheckChecked || index == controls::kCheckPartial;
        switch (KindOf(node)) {
            case ItemKind::Root:
                checks.m_root = index;
                break;
            case ItemKind::Group:
                checks.m_groups.emplace_back(IdOf(node), index);
                break;
            case ItemKind::Vehicle:
                checks.m_vehicles.emplace_back(IdOf(node), index);
                return;  // channels carry no box
            default:
                break;
        }
        for (const Node* child : node.children) self(self, *child);
    };
    if (const Node* root = tree.Model()->Find(tree.GetRootItem())) walk(walk, *root);
    // With no box checked or partly checked the result is empty, and Restore then returns at once.
    if (!marked) return {};
    // An id met twice keeps its first box.
    const auto byId = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(checks.m_vehicles.begin(), checks.m_vehicles.end(), byId);
    std::stable_sort(checks.m_groups.begin(), checks.m_groups.end(), byId);
    // The reserve counted channel items too, which were never stored.
    checks.m_vehicles.shrink_to_fit();
    return checks;
}

// Needs boxes sorted by id; lower_bound lands on the first of equal ids, the one the stable sort
// kept in front.
int CDevTreeChecks::Find(const Boxes& boxes, int id, int otherwise) {
    const auto it = std::lower_bound(boxes.begin(), boxes.end(), id,
                                     [](const std::pair<int, int>& box, int wanted) { return box.first < wanted; });
    return it != boxes.end() && it->first == id ? it->second : otherwise;
}

void CDevTreeChecks::Restore(CTreeCtrl& tree) const {
    if (m_vehicles.empty() && m_groups.empty() && m_root == 0) return;
    CTreeItemModel& model = *tree.Model();
    Node* root = model.Find(tree.GetRootItem());
    if (root == nullptr) return;
    // Answers the box the node ends with (kCheckNone: none), its children's first.
    auto restore = [&](auto&& self, Node& node) -> int {
        const ItemKind kind = KindOf(node);
        int children = -1;
        // A vehicle's box is its own: its channels (most of a fleet's tree) carry none.
        if (kind != ItemKind::Vehicle) {
            for (Node* child : node.children) {
                const int index = self(self, *child);
                if (index == controls::kCheckNone) continue;
                // -1 means no child box yet. Children checked, checked, unchecked take it from -1
                // to checked, checked, then partly checked, where it stays.
                children = children < 0 || children == index ? index : controls::kCheckPartial;
            }
        }
        const int current = CheckIndex(node);
        // An item without a box gets none, though the items below it have been restored by now.
        if (current == controls::kCheckNone) return current;
        int wanted = current;
        switch (kind) {
            case ItemKind::Vehicle:
                wanted = Find(m_vehicles, IdOf(node), current);
                break;
            case ItemKind::Group:
                // The saved box counts only for a group without child boxes: an unchecked new
                // vehicle beside checked ones turns a checked group to partly checked.
                wanted = children >= 0 ? children : Find(m_groups, IdOf(node), current);
                break;
            case ItemKind::Root:
                wanted = children >= 0 ? children : m_root;
                break;
            default:
                break;
        }
        if (wanted != current && wanted != controls::kCheckNone)
            model.SetItemState(CTreeItemModel::HandleOf(&node), INDEXTOSTATEIMAGEMASK(static_cast<UINT>(wanted)),
                               TVIS_STATEIMAGEMASK);
        return wanted;
    };
    {
        CTreeItemModel::QuietScope quiet(&model);
        restore(restore, *root);
    }
    tree.viewport()->update();
}

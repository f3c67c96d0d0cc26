#include "controls/TreeCheck.h"

namespace controls {

int CheckIndexOf(const CTreeItemModel& model, HTREEITEM item) {
    return static_cast<int>(model.GetItemState(item, TVIS_STATEIMAGEMASK) >> 12);
}

void SetCheckIndex(CTreeItemModel& model, HTREEITEM item, int index) {
    model.SetItemState(item, INDEXTOSTATEIMAGEMASK(static_cast<UINT>(index)), TVIS_STATEIMAGEMASK);
}

UINT ToggledCheckState(const CTreeItemModel& model, HTREEITEM item) {
    return INDEXTOSTATEIMAGEMASK(static_cast<UINT>(ToggledCheckIndex(CheckIndexOf(model, item))));
}

namespace {

// Over the nodes themselves: a fleet's tree holds millions of items, and a look-up of each handle would cost more
// than the walk.
void SetNodeChildCheck(CTreeItemModel& model, CTreeItemModel::Node& node, int index, bool firstChildGainsBox) {
    const UINT state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(index));
    bool first = true;
    for (CTreeItemModel::Node* child : node.children) {
        if ((first && firstChildGainsBox) || (child->state & TVIS_STATEIMAGEMASK) != 0)
            model.SetNodeState(child, state, TVIS_STATEIMAGEMASK);
        first = false;
        SetNodeChildCheck(model, *child, index, firstChildGainsBox);
    }
}

}  // namespace

void SetChildCheck(CTreeItemModel& model, HTREEITEM item, int index, bool firstChildGainsBox) {
    if (CTreeItemModel::Node* node = model.Find(item)) SetNodeChildCheck(model, *node, index, firstChildGainsBox);
}

namespace {

// Whether a checkable sibling of node holds another index than index. Over the nodes: a company of thousands of
// vehicles is walked at every tick of one of them.
bool LevelIsMixed(const CTreeItemModel::Node& node, int index) {
    for (const CTreeItemModel::Node* sibling : node.parent->children) {
        if (sibling == &node) continue;
        const int other = static_cast<int>((sibling->state & TVIS_STATEIMAGEMASK) >> 12);
        if (other != kCheckNone && other != index) return true;
    }
    return false;
}

}  // namespace

void UpdateParentCheck(CTreeItemModel& model, HTREEITEM item, int index) {
    // The model's own root has no parent: the walk ends below it.
    const auto isItem = [](const CTreeItemModel::Node* n) { return n != nullptr && n->parent != nullptr; };
    for (const CTreeItemModel::Node* node = model.Find(item); isItem(node) && isItem(node->parent);
         node = node->parent) {
        CTreeItemModel::Node* parent = node->parent;
        if (LevelIsMixed(*node, index)) {
            for (CTreeItemModel::Node* a = parent; isItem(a); a = a->parent) {
                if ((a->state & TVIS_STATEIMAGEMASK) != 0)
                    model.SetNodeState(a, INDEXTOSTATEIMAGEMASK(static_cast<UINT>(kCheckPartial)), TVIS_STATEIMAGEMASK);
            }
            return;
        }
        if ((parent->state & TVIS_STATEIMAGEMASK) != 0)
            model.SetNodeState(parent, INDEXTOSTATEIMAGEMASK(static_cast<UINT>(index)), TVIS_STATEIMAGEMASK);
    }
}

}  // namespace controls

#include <QAbstractItemView>

#include <map>

#include "controls/TreeCtrl.h"

namespace controls {

BOOL ApplyCheckState(CTreeCtrl& tree, HTREEITEM item, UINT state, UINT mask, BOOL withChildren, bool firstChildGainsBox,
                     int* index) {
    *index = static_cast<int>(state >> 12);
    CTreeItemModel& model = *tree.Model();
    BOOL accepted = FALSE;
    {
        CTreeItemModel::QuietScope quiet(&model);
        accepted = tree.SetItemState(item, state, mask);
        if (*index != kCheckNone) {
            if (withChildren) SetChildCheck(model, item, *index, firstChildGainsBox);
            UpdateParentCheck(model, item, *index);
        }
    }
    tree.viewport()->update();
    return accepted;
}

void ApplyCheckToItems(CTreeCtrl& tree, const std::vector<HTREEITEM>& items, int index) {
    CTreeItemModel& model = *tree.Model();
    {
        CTreeItemModel::QuietScope quiet(&model);
        // Every item first, then each level once: a level's last run up sees all of its items.
        std::map<HTREEITEM, HTREEITEM> levels;
        for (HTREEITEM item : items) {
            if (!tree.SetItemState(item, static_cast<UINT>(index) << 12, TVIS_STATEIMAGEMASK)) continue;
            SetChildCheck(model, item, index, false);
            levels.emplace(model.GetParentItem(item), item);
        }
        for (const auto& [parent, item] : levels) UpdateParentCheck(model, item, index);
    }
    tree.viewport()->update();
}

}  // namespace controls

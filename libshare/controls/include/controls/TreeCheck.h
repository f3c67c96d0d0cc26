#pragma once

// The three-state check boxes of the check-box trees, kept in the state-image index of each item (bits
// 12-15: 0 no box, 1 unchecked, 2 partly checked, 3 checked): how a change runs down to the children and up
// to the ancestors. Plain functions over the tree's items.

#include <vector>

#include "controls/TreeItemModel.h"

namespace controls {

constexpr int kCheckNone = 0;
constexpr int kCheckUnchecked = 1;
constexpr int kCheckPartial = 2;
constexpr int kCheckChecked = 3;

int CheckIndexOf(const CTreeItemModel& model, HTREEITEM item);
void SetCheckIndex(CTreeItemModel& model, HTREEITEM item, int index);
// What a click or Space makes of a box: checked becomes unchecked, anything else checked.
constexpr int ToggledCheckIndex(int index) {
    return index == kCheckChecked ? kCheckUnchecked : kCheckChecked;
}

// The state a click or Space gives an item's box (index x 0x1000 for the state-image mask).
UINT ToggledCheckState(const CTreeItemModel& model, HTREEITEM item);
// The answer to NM_CLICK after a press with these hit flags: 1 on a check box, so the box is not toggled
// a second time.
constexpr LRESULT CheckClickResult(UINT hitFlags) {
    return (hitFlags & TVHT_ONITEMSTATEICON) ? 1 : 0;
}

// Space on a check-box tree toggles the selected item's box through the tree's SetCheckState (an item
// without a box: nothing at all) and goes no further; false for any other key.
template <typename Tree>
bool ToggleOnSpace(Tree& tree, int qtKey) {
    if (qtKey != Qt::Key_Space) return false;
    const HTREEITEM item = tree.GetSelectedItem();
    if (CheckIndexOf(*tree.Model(), item) != kCheckNone)
        tree.SetCheckState(item, ToggledCheckState(*tree.Model(), item), TVIS_STATEIMAGEMASK, TRUE);
    return true;
}

// Gives index to the descendants of item, depth first, each child before its own children. Children
// without a box keep none, except that with firstChildGainsBox the first child of each level always gets
// index (and so a box); every child is descended into either way.
void SetChildCheck(CTreeItemModel& model, HTREEITEM item, int index, bool firstChildGainsBox);
// After item got index: a parent whose checkable children all hold index gets it too, level by level;
// the first level whose checkable children differ makes every ancestor with a box partly checked.
void UpdateParentCheck(CTreeItemModel& model, HTREEITEM item, int index);

}  // namespace controls

class CTreeCtrl;

namespace controls {

// SetCheckState of the check-box trees: sets state under mask; when the new index (state >> 12) is not 0,
// runs it down (with the children flag) and up. Changes are painted once at the end. FALSE for an item
// the tree does not hold. *index receives state >> 12.
BOOL ApplyCheckState(CTreeCtrl& tree, HTREEITEM item, UINT state, UINT mask, BOOL withChildren, bool firstChildGainsBox,
                     int* index);
// The same for many items at once, each with its children, given one index: the ancestors are brought up to date once
// per level the items are on, not once per item (a level of thousands at the cost of one). Items the tree does not
// hold are skipped; no notice is sent.
void ApplyCheckToItems(CTreeCtrl& tree, const std::vector<HTREEITEM>& items, int index);

}  // namespace controls

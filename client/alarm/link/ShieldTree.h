#pragma once

// The alarm groups of the shield windows (modal dialog 254 and settings page 410): which groups and items the
// tree shows under the build's conditions, and the alarm types a set of ticked items stands for. Plain data;
// the windows make the tree from it. UI thread.

#include <QString>

#include <vector>

namespace alarmlink {

struct ShieldItem {
    int nTextId = 0;
    std::vector<int> types;  // the alarm type, then its end type when it has one (sent as listed)
};

struct ShieldGroup {
    int nTextId = 0;
    std::vector<ShieldItem> items;
};

// What decides which groups and items exist.
struct ShieldConditions {
    bool bModule0 = false;  // module 0 flag
    bool bModule2 = false;  // module 2 enabled
    bool bClientBit18 = false;
    bool bClientBit19 = false;
    bool bPageNot6 = true;      // the main window does not show page 6
    bool bVariant = false;      // the default customer build (client bit 16)
    bool bModalDialog = false;  // dialog 254 (B19 hides some of its items); false for page 410
};

// The conditions of the running program (layout, feature bits, build variant) for one of the two windows.
ShieldConditions CurrentShieldConditions(bool bModalDialog);

// The groups in the order the tree shows them, each with its items.
std::vector<ShieldGroup> BuildShieldGroups(const ShieldConditions& conditions);

// The types of the ticked items in entry order (groups in order, items in order, each item's types in order).
// ticked(group index, item index).
template <class Ticked>
std::vector<int> CollectShieldTypes(const std::vector<ShieldGroup>& groups, Ticked ticked) {
    std::vector<int> types;
    for (size_t g = 0; g < groups.size(); ++g)
        for (size_t i = 0; i < groups[g].items.size(); ++i)
            if (ticked(g, i))
                types.insert(types.end(), groups[g].items[i].types.begin(), groups[g].items[i].types.end());
    return types;
}

// The settings file's list: the types as decimal numbers separated by ",".
QString ShieldListText(const std::vector<int>& types);

}  // namespace alarmlink

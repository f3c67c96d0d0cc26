/*
 * Checks how the shield choices are grouped under given conditions and how ticked items become a
 * list of alarm types. The groups are built first; a predicate on group and item positions then
 * says which items are ticked, and the types collected from them can be written as comma-separated
 * text. Groups and items are found by text id, since their positions shift with the conditions.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ShellTestSupport.h"
#include "alarm/link/ShieldTree.h"

using namespace alarmlink;

namespace {

// The result points into the vector passed in and is valid only as long as that vector; null when
// no group has the text id.
const ShieldGroup* GroupOf(const std::vector<ShieldGroup>& groups, int textId) {
    for (const ShieldGroup& group : groups)
        if (group.nTextId == textId) return &group;
    return nullptr;
}

// The group that holds the item of textId; 0 when no group has it.
int GroupHolding(const std::vector<ShieldGroup>& groups, int textId) {
    for (const ShieldGroup& group : groups)
        for (const ShieldItem& item : group.items)
            if (item.nTextId == textId) return group.nTextId;
    return 0;
}

std::vector<int> GroupIds(const std::vector<ShieldGroup>& groups) {
    std::vector<int> ids;
    for (const ShieldGroup& group : groups) ids.push_back(group.nTextId);
    return ids;
}

// The client bits 18 and 19 stay at their defaults, and the cases below set them one at a time on
// top of this.
ShieldConditions Everything() {
    ShieldConditions c;
    c.bModule0 = true;
    c.bModule2 = true;
    c.bVariant = true;
    c.bModalDialog = true;
    return c;
}

}  // namespace

TEST(ShieldTreeTest, FullTreeHoldsTheVariantItemsInGroup30038AndNoItemForType41) {
    const auto groups = BuildShieldGroups(Everything());
    EXPECT_EQ(GroupIds(groups),
              (std::vector<int>{30035, 30037, 30036, 30040, 30039, 30045, 30038, 31127, 31141, 62005}));
    EXPECT_EQ(GroupHolding(groups, 31021), 30038);
    // Ticking the antitheft item alone puts type 16 twice into the array.
    const auto types =
        CollectShieldTypes(groups, [&](size_t g, size_t i) { return groups[g].items[i].nTextId == 31021; });
    EXPECT_EQ(types, (std::vector<int>{16, 16}));
    const auto all = CollectShieldTypes(groups, [](size_t, size_t) { return true; });
    EXPECT_EQ(std::count(all.begin(), all.end(), 41), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), 42), 1);
}

TEST(ShieldTreeTest, ConditionsChooseGroupsItemsAndTheGroupOfTheVariantItems) {
    struct Case {
        const char* name;
        ShieldConditions conditions;
        std::vector<int> groups;
        int extrasGroup;  // group of item 31021, 0 when absent
        bool has30048;
    };
    ShieldConditions noModule0 = Everything();
    noModule0.bModule0 = false;
    ShieldConditions bit18 = Everything();
    bit18.bClientBit18 = true;
    ShieldConditions dialogBit19 = Everything();
    dialogBit19.bClientBit19 = true;
    // Copied from the dialog case so that bModalDialog is the only difference: with bit 19 the
    // dialog lacks groups 30035 and 30045, while the page has both and item 30048 too.
    ShieldConditions pageBit19 = dialogBit19;
    pageBit19.bModalDialog = false;
    ShieldConditions plain;
    const Case cases[] = {
        {"no module 0", noModule0, {30037, 30036, 30040, 30039, 31127, 31141, 62005}, 0, false},
        {"bit 18", bit18, {30036, 31127, 31141, 62005}, 30036, false},
        {"dialog with bit 19", dialogBit19, {30037, 30036, 30040, 30039, 30038, 31127, 31141, 62005}, 30038, false},
        {"page with bit 19",
         pageBit19,
         {30035, 30037, 30036, 30040, 30039, 30045, 30038, 31127, 31141, 62005},
         30038,
         true},
        {"plain build", plain, {30037, 30036, 30039, 62005}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto groups = BuildShieldGroups(c.conditions);
        EXPECT_EQ(GroupIds(groups), c.groups);
        EXPECT_EQ(GroupHolding(groups, 31021), c.extrasGroup);
        EXPECT_EQ(GroupHolding(groups, 30048) != 0, c.has30048);
    }
    // Without module 0 the vehicle group has no ignition item.
    EXPECT_EQ(GroupOf(BuildShieldGroups(noModule0), 30039)->items.size(), 1u);
}

TEST(ShieldTreeTest, TickingGroup30036SendsItsTypesInOrderAndAsAList) {
    const auto groups = BuildShieldGroups(ShieldConditions{});
    // The item position is ignored, so each item of the group counts as ticked. The types come out
    // in item order, not sorted.
    const auto types = CollectShieldTypes(groups, [&](size_t g, size_t) { return groups[g].nTextId == 30036; });
    EXPECT_EQ(types, (std::vector<int>{39, 40, 10, 60}));
    EXPECT_EQ(ShieldListText(types), QStringLiteral("39,40,10,60"));
    EXPECT_EQ(ShieldListText({}), QString());
}

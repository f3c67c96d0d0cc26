/*
 * Turns a snapshot of layout, feature and build flags into an ordered list of alarm groups, and a
 * list of alarm types into comma-separated text. CurrentShieldConditions reads the global
 * managers, and BuildShieldGroups works from that value alone, so equal conditions give equal
 * groups in equal order. That order matters: CollectShieldTypes asks for ticks by group and item
 * index, so the tree and the collection need the same group list.
 */
#include "alarm/link/ShieldTree.h"

#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"

namespace alarmlink {

namespace {

// Both types are kept even when they are equal, so a ticked Item(31024, 15, 15) contributes 15
// twice to the collected types.
ShieldItem Item(int textId, int type, int endType) {
    return {textId, {type, endType}};
}

ShieldItem Single(int textId, int type) {
    return {textId, {type}};
}

}  // namespace

ShieldConditions CurrentShieldConditions(bool bModalDialog) {
    ShieldConditions c;
    c.bModule0 = g_LayoutMgr.GetModule0Flag() != 0;
    c.bModule2 = g_LayoutMgr.IsModule2Enabled();
    c.bClientBit18 = g_VersionsMgr.IsClientBit18() != 0;
    c.bClientBit19 = g_VersionsMgr.IsClientBit19() != 0;
    c.bPageNot6 = g_LayoutMgr.GetPage() != 6;
    c.bVariant = g_VersionsMgr.IsClientBit16() != 0;
    c.bModalDialog = bModalDialog;
    return c;
}

std::vector<ShieldGroup> BuildShieldGroups(const ShieldConditions& c) {
    std::vector<ShieldGroup> groups;
    const bool general = !c.bClientBit18 && c.bPageNot6;
    // Bit 19 hides items in the modal dialog only; for the page bModalDialog is false, so the bit
    // has no effect there.
    const bool modalBit19 = c.bModalDialog && c.bClientBit19;
    // The group that takes the variant's extra items: 30038 when it is made, else the last of 30036, 30040
    // and 30039 that was made.
    int extrasGroup = -1;

    if (c.bModule0 && general && !modalBit19) groups.push_back({30035, {Item(30035, 11, 61), Item(31023, 14, 64)}});
    if (general) groups.push_back({30037, {Item(31024, 15, 15), Item(31006, 4, 4)}});
    groups.push_back({30036, {Single(30042, 39), Single(30041, 40), Item(31012, 10, 60)}});
    // Group 30036 is made under all conditions, so the index is valid from here on. An index is
    // kept rather than a pointer because a later push_back may move the groups.
    extrasGroup = static_cast<int>(groups.size()) - 1;
    if ((c.bModule0 || c.bModule2) && general) {
        groups.push_back({30040, {Item(63008, 18, 68), Item(31025, 45, 85)}});
        extrasGroup = static_cast<int>(groups.size()) - 1;
    }
    if (general) {
        ShieldGroup group{30039, {Item(62035, 2, 52)}};
        if (c.bModule0) group.items.push_back(Item(62037, 6, 56));
        groups.push_back(group);
        extrasGroup = static_cast<int>(groups.size()) - 1;
    }
    if (c.bModule0 && general && !modalBit19) groups.push_back({30045, {Item(30046, 46, 86), Item(30047, 47, 87)}});
    if (c.bModule0 && general) {
        ShieldGroup group{30038, {Item(30017, 9, 59)}};
        if (!modalBit19) group.items.push_back(Item(30048, 151, 152));
        // The end type is the start type plus one here: 30049 gets 153 and 154, 31144 gets 159 and
        // 160.
        for (auto [text, type] : {std::pair{30049, 153}, {31142, 155}, {31143, 157}, {31144, 159}})
            group.items.push_back(Item(text, type, type + 1));
        groups.push_back(group);
        extrasGroup = static_cast<int>(groups.size()) - 1;
    }
    if (c.bModule0 && c.bVariant) {
        static const ShieldItem kExtras[] = {
            Item(31007, 5, 55),  Item(31009, 7, 57),  Item(31014, 12, 62),  Item(31015, 63, 63), Item(31072, 49, 99),
            Item(31005, 3, 53),  Item(31022, 66, 66), Item(31021, 16, 16),  Item(31037, 35, 35), Item(31038, 36, 36),
            Item(31039, 37, 37), Item(31040, 38, 38), Item(16124, 132, 132)};
        // With bit 18 set, general is false and only 30036 exists by now, so the extras go there;
        // with general true, module 0 has made 30038 and they go to its end.
        auto& items = groups[static_cast<size_t>(extrasGroup)].items;
        items.insert(items.end(), std::begin(kExtras), std::end(kExtras));
    }
    if (c.bVariant) {
        ShieldGroup inputs{31127, {}};
        // Text and types advance together: n = 0 gives text 31129 with types 19 and 69, n = 7
        // gives 31136 with 26 and 76.
        for (int n = 0; n < 8; ++n) inputs.items.push_back(Item(31129 + n, 19 + n, 69 + n));
        // Inputs 10-12; input 9 (type 41) has no item.
        for (int n = 0; n < 3; ++n) inputs.items.push_back(Item(31138 + n, 42 + n, 92 + n));
        groups.push_back(inputs);
        ShieldGroup areas{31141, {Item(31035, 27, 77), Item(31036, 28, 78)}};
        for (int n = 0; n < 6; ++n) areas.items.push_back(Item(31029 + n, 29 + n, 79 + n));
        groups.push_back(areas);
    }
    groups.push_back({62005, {Item(62003, 17, 17), Item(62004, 67, 67)}});
    return groups;
}

QString ShieldListText(const std::vector<int>& types) {
    QString text;
    for (int type : types) {
        if (!text.isEmpty() && !text.endsWith(QLatin1Char(','))) text += QLatin1Char(',');
        text += QString::number(type);
    }
    return text;
}

}  // namespace alarmlink

#pragma once

// The one table from an alarm type to its linkage item slot (0..47 of a linkage record), shared by the
// main window's alarm dispatch and the linkage windows, so a type that one of them knows the other knows too.

#include <span>

constexpr int kNoLinkageSlot = -1;

// The slot of the type's linkage item; kNoLinkageSlot for a type without one.
int LinkageItemSlot(int nAlarmType);

// One row of the table: the types first..last take the slots firstSlot.. in order.
struct LinkageSlotRange {
    int firstType;
    int lastType;
    int firstSlot;
};
std::span<const LinkageSlotRange> LinkageSlotTable();

#include "alarm/dispatch/AlarmSlots.h"

namespace {

// Inputs 1..8 and 9..12, then the fixed types, then the extended ones; slots 12..15 and 43..47 hold no type.
constexpr LinkageSlotRange kTable[] = {
    {19, 26, 0},    {41, 44, 8},    {2, 2, 16},     {4, 4, 17},     {6, 6, 18},     {10, 11, 19}, {14, 15, 21},
    {18, 18, 23},   {9, 9, 24},     {27, 34, 25},   {46, 47, 33},   {3, 3, 35},     {48, 48, 36}, {49, 49, 37},
    {151, 151, 38}, {153, 153, 39}, {155, 155, 40}, {157, 157, 41}, {159, 159, 42},
};

}  // namespace

std::span<const LinkageSlotRange> LinkageSlotTable() {
    return kTable;
}

int LinkageItemSlot(int nAlarmType) {
    for (const LinkageSlotRange& range : LinkageSlotTable()) {
        if (nAlarmType >= range.firstType && nAlarmType <= range.lastType) {
            return range.firstSlot + (nAlarmType - range.firstType);
        }
    }
    return kNoLinkageSlot;
}

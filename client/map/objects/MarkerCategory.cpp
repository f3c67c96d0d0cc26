/*
 * Translates between list entries, their language texts and the stored category codes through a
 * single table, so both directions agree.
 */
#include "map/objects/MarkerCategory.h"

namespace mapobjects {

namespace {

struct Entry {
    int text;
    int32_t code;
};
// Entry order of the list; texts 69420-69428 name codes 2-10, 69434 and 69435 codes 11 and 12.
constexpr Entry kEntries[kCategoryEntryCount] = {{69420, 2},  {69421, 3},  {69422, 4}, {69423, 5},
                                                 {69424, 6},  {69425, 7},  {69426, 8}, {69427, 9},
                                                 {69434, 11}, {69435, 12}, {69428, 10}};

}  // namespace

int CategoryEntryText(int entry) {
    return entry >= 0 && entry < kCategoryEntryCount ? kEntries[entry].text : 0;
}

int32_t CategoryCodeOfEntry(int entry) {
    return entry >= 0 && entry < kCategoryEntryCount ? kEntries[entry].code : kEntries[0].code;
}

int CategoryEntryOfCode(int32_t code) {
    // Searched rather than computed, because the codes do not follow entry order: code 11 is entry
    // 8, while code 10 is entry 10.
    for (int i = 0; i < kCategoryEntryCount; ++i)
        if (kEntries[i].code == code) return i;
    return 0;
}

}  // namespace mapobjects

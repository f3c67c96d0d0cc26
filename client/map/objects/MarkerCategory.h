#pragma once

// The editor's category list: eleven entries, each standing for the category code its text names (the
// pop-ups and lists name the codes by texts 69419-69428, 69434 and 69435), so an object reopens with the
// category it was saved with.

#include <cstdint>

namespace mapobjects {

constexpr int kCategoryEntryCount = 11;

// The language text of an entry (0-based), 0 outside the list.
int CategoryEntryText(int entry);
// The category code an entry stands for; the first entry's code outside the list.
int32_t CategoryCodeOfEntry(int entry);
// The entry of a stored category code; entry 0 for a code no entry stands for (a new object's 0).
int CategoryEntryOfCode(int32_t code);

}  // namespace mapobjects

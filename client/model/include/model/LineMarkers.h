#pragma once

// The map-window calls that draw a bus line as one line marker. The program installs calls that reach the
// map window library's marker functions (MAP_InsertMarker, MAP_UpdateMarker, MAP_SelectMarker,
// MAP_DeleteMarker); tests install recorders. Without installed calls no line is drawn.

#include <cstdint>
#include <functional>

#include <QString>

#include "platform/WinTypes.h"

namespace model {

struct LineMarkerCalls {
    // (map, out marker key) -> 0 on success
    std::function<int(HWND map, int32_t* key)> insert;
    // (map, key, marker type, name, first list, second list, 0, colour text, second text, empty text)
    std::function<int(HWND map, int32_t key, int type, const QString& name, const QString& listA, const QString& listB,
                      int zero, const QString& colour, const QString& second, const QString& empty)>
        update;
    std::function<int(HWND map, int32_t key)> select;
    std::function<int(HWND map, int32_t key)> remove;
};

// Replaces the calls; call before lines are shown (the calls are read without a lock).
void SetLineMarkerCalls(LineMarkerCalls calls);
const LineMarkerCalls& GetLineMarkerCalls();

}  // namespace model

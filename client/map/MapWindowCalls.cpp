/*
 * Holds the one installed table of map window calls and builds the bus lines' marker calls on top
 * of it. The marker lambdas look the table up through MapCall each time they run, so a later
 * SetMapWindowCalls also reaches marker calls that were handed out before.
 */
#include "map/MapWindowCalls.h"

namespace mappane {

namespace {
MapWindowCalls g_calls;
}  // namespace

void SetMapWindowCalls(const MapWindowCalls& calls) {
    g_calls = calls;
}

const MapWindowCalls& GetMapWindowCalls() {
    return g_calls;
}

model::LineMarkerCalls LineMarkersOnMap() {
    // The lines name the map by its window handle: the map window's own handle.
    const auto map = [](HWND handle) { return static_cast<void*>(handle); };
    model::LineMarkerCalls calls;
    calls.insert = [map](HWND handle, int32_t* key) {
        int inserted = 0;
        // When the call is not installed, result is 1 and inserted stays 0, so the caller's key
        // becomes 0 instead of keeping an old value. key must not be null.
        const int result = MapCall(&MapWindowCalls::insertMarker, map(handle), &inserted);
        *key = inserted;
        return result;
    };
    calls.update = [map](HWND handle, int32_t key, int type, const QString& name, const QString& listA,
                         const QString& listB, int zero, const QString& colour, const QString& second,
                         const QString& empty) {
        return MapCall(&MapWindowCalls::updateMarker, map(handle), static_cast<int>(key), type, Utf16(name),
                       Utf16(listA), Utf16(listB), zero, Utf16(colour), Utf16(second), Utf16(empty));
    };
    calls.select = [map](HWND handle, int32_t key) {
        return MapCall(&MapWindowCalls::selectMarker, map(handle), static_cast<int>(key));
    };
    calls.remove = [map](HWND handle, int32_t key) {
        return MapCall(&MapWindowCalls::deleteMarker, map(handle), static_cast<int>(key));
    };
    return calls;
}

}  // namespace mappane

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

}  // namespace mappane

/*
 * Forwards map calls through a replaceable table of callables; while an entry is empty, its
 * wrapper returns 1 and leaves the outputs untouched.
 */
#include "model/MapLibrary.h"

namespace model {

namespace {
MapLibraryCalls g_calls;
}  // namespace

void SetMapLibraryCalls(const MapLibraryCalls& calls) {
    g_calls = calls;
}

const MapLibraryCalls& GetMapLibraryCalls() {
    return g_calls;
}

int MapConvertGps(int nKind, double dX, double dY, int nFlag, double* pX, double* pY) {
    if (!g_calls.convertGps) return 1;
    return g_calls.convertGps(nKind, dX, dY, nFlag, pX, pY);
}

int MapSetMapIPPort(const QString& address, int nPort) {
    if (!g_calls.setMapIPPort) return 1;
    // The pointer refers to the string's own buffer, not a copy.
    return g_calls.setMapIPPort(reinterpret_cast<const char16_t*>(address.utf16()), nPort);
}

}  // namespace model

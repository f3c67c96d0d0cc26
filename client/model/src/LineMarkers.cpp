/*
 * Holds the one set of marker calls used to draw lines; the local static is built on first use,
 * whatever the start-up order.
 */
#include "model/LineMarkers.h"

#include <utility>

namespace model {

namespace {
LineMarkerCalls& InstalledLineMarkerCalls() {
    static LineMarkerCalls calls;
    return calls;
}
}  // namespace

void SetLineMarkerCalls(LineMarkerCalls calls) {
    InstalledLineMarkerCalls() = std::move(calls);
}

const LineMarkerCalls& GetLineMarkerCalls() {
    return InstalledLineMarkerCalls();
}

}  // namespace model

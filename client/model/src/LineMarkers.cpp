#include "model/LineMarkers.h"

#include <utility>

namespace model {

namespace {
LineMarkerCalls& Calls() {
    static LineMarkerCalls calls;
    return calls;
}
}  // namespace

void SetLineMarkerCalls(LineMarkerCalls calls) {
    Calls() = std::move(calls);
}

const LineMarkerCalls& GetLineMarkerCalls() {
    return Calls();
}

}  // namespace model

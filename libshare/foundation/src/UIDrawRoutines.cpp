#include "foundation/UIDrawRoutines.h"

namespace {
// Written once at start-up on the UI thread, read by paint handlers on the same thread.
UIDrawRoutines g_routines;
}  // namespace

void SetUIDrawRoutines(const UIDrawRoutines& routines) {
    g_routines = routines;
}

const UIDrawRoutines& GetUIDrawRoutines() {
    return g_routines;
}

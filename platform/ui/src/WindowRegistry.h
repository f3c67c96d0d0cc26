#pragma once

// The table of live windows: HWND id -> message target. Guarded by one lock that posting threads hold
// while they queue an event, so a target cannot be destroyed between lookup and post.

#include <functional>

#include "platform/WinTypes.h"

namespace platform::ui {

class CMessageTarget;

namespace registry {

HWND Register(CMessageTarget* target);
void Unregister(HWND window);
// Runs fn with the live target under the registry lock; false when the window is gone. fn must not
// block on the window's thread.
bool WithTarget(HWND window, const std::function<void(CMessageTarget*)>& fn);

}  // namespace registry
}  // namespace platform::ui

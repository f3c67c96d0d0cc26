#pragma once

// The table of live windows: HWND id -> message target. Guarded by one lock that posting threads hold
// while they queue an event, so a target cannot be destroyed between lookup and post.
//
// One registry serves the whole process even though the window layer is linked statically into plug-ins too:
// the registry's functions and its event type live behind the exported variable OrvaneWindowRegistry, which
// the dynamic linker binds in every copy to the program's (a plug-in lists the name in its version script;
// the program exports it). The first copy that needs the registry installs its own; every later copy uses
// that one, so window ids never collide and a message posted by any copy reaches any window.

#include <QEvent>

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
// The Qt event type that carries window messages, the same in every copy.
QEvent::Type MessageEventType();

}  // namespace registry
}  // namespace platform::ui

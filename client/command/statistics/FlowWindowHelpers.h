#pragma once

// What the flow windows share: their language texts, the MB figures as shown ("%0.2f") and the command
// callback that only posts the result message to the window (and releases it when the post fails).

#include <QString>

#include "foundation/Language.h"
#include "linkara/linkara.h"
#include "platform/WindowHooks.h"

namespace flow {

inline QString Text(int id) {
    return CLanguage::Text(static_cast<uint32_t>(id));
}

inline QString Mb(float value) {
    return QString::asprintf("%0.2f", static_cast<double>(value));
}

// user: the window's HWND.
template <UINT Message>
void PostResult(CmdResultMsg* msg, void* user) {
    if (!PostMessage(static_cast<HWND>(user), Message, reinterpret_cast<WPARAM>(msg), 0)) LINKARA_MCReleaseMsg(msg);
}

}  // namespace flow

/*
 * Answers the menus' talk and listen queries straight from CDlgVoIP, without going through the
 * main dialog.
 */
#include "app/WireMenus.h"

#include <utility>

#include "services/MenuHost.h"
#include "video/voice/DlgVoIP.h"

void WireMenus() {
    MenuHost host;
    host.isTalkingWith = &CDlgVoIP::IsTalkingWith;
    host.isListeningTo = &CDlgVoIP::IsListeningTo;
    SetMenuHost(std::move(host));
}

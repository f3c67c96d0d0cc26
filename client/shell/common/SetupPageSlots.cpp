/*
 * Turns the device tree's message into a remembered vehicle, a pick count and a virtual call.
 */
#include "common/SetupPageSlots.h"

#include "common/ShellMessages.h"
#include "controls/CxTextButton.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

CSetupDevicePage::CSetupDevicePage(int nDialogId, const char* templateName) : CSysPageBase(nDialogId, templateName) {
    SaveButton()->hide();
    platform::ui::MessageTargetOf(this)->SetHandler(WM_SETUP_PAGE_DEVICE, [this](WPARAM, LPARAM lParam) -> LRESULT {
        m_nPickedVehicle = static_cast<int>(lParam);
        ++m_nPicks;
        // Called last, so an override already sees the new PickedVehicle and PickCount.
        OnVehiclePicked(m_nPickedVehicle);
        return 0;
    });
}

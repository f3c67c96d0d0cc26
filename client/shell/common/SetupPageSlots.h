#pragma once

// The base of the settings pages that follow the vehicle picked in the device tree (WM_SETUP_PAGE_DEVICE): the
// alarm linkage page (alarm module) and the fuel-sensor calibration page (357, device-command module). UI
// thread.

#include "common/SysPageBase.h"

// A page that takes the vehicle picked in the device tree (lParam of WM_SETUP_PAGE_DEVICE).
class CSetupDevicePage : public CSysPageBase {
    Q_OBJECT
public:
    CSetupDevicePage(int nDialogId, const char* templateName);
    // The vehicle last picked; -1 before any.
    int PickedVehicle() const { return m_nPickedVehicle; }
    int PickCount() const { return m_nPicks; }

protected:
    // A vehicle was picked (after it is remembered).
    virtual void OnVehiclePicked(int nVehicleId) { (void)nVehicleId; }

private:
    int m_nPickedVehicle = -1;
    int m_nPicks = 0;
};

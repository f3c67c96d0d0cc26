#pragma once

// Pages 3-5 of the settings pane, which the alarm and device-command modules fill: alarm linkage (409), alarm
// shield (410) and fuel-sensor calibration (357). Until then each is an empty page that keeps what reaches it:
// the vehicle picked in the device tree (WM_SETUP_PAGE_DEVICE), the fuel-sensor query starts, the shield page's
// relayouts. UI thread.

#include "settings/SysPageBase.h"

// A page that takes the vehicle picked in the device tree (lParam of WM_SETUP_PAGE_DEVICE).
class CSetupDevicePage : public CSysPageBase {
    Q_OBJECT
public:
    CSetupDevicePage(int nDialogId, const char* templateName);
    // The vehicle last picked; -1 before any.
    int PickedVehicle() const { return m_nPickedVehicle; }
    int PickCount() const { return m_nPicks; }

private:
    int m_nPickedVehicle = -1;
    int m_nPicks = 0;
};

class CDlgLinkageAlarm : public CSetupDevicePage {
    Q_OBJECT
public:
    static constexpr int kDialogId = 409;
    CDlgLinkageAlarm() : CSetupDevicePage(kDialogId, "IDD_DLG_LINKAGE_ALARM") {}
};

class CDlgAlarmShiledSetnew : public CSysPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 410;
    CDlgAlarmShiledSetnew();
    // Places its controls for the settings pane.
    void Relayout() { ++m_nRelayouts; }
    int RelayoutCount() const { return m_nRelayouts; }

private:
    int m_nRelayouts = 0;
};

class CDlgOilResistance : public CSetupDevicePage {
    Q_OBJECT
public:
    static constexpr int kDialogId = 357;
    CDlgOilResistance() : CSetupDevicePage(kDialogId, "IDD_DLG_OIL_RESISTANCE") {}
    // The page was selected: asks the devices for their fuel-sensor values.
    void StartQuery() { ++m_nQueries; }
    int QueryCount() const { return m_nQueries; }

private:
    int m_nQueries = 0;
};

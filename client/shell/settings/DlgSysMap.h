#pragma once

// The map page of the settings (template 399, caption 39015): the map type (a change needs a restart) and the
// speed unit; the GPS correction, map-site check and browser type are kept in hidden controls. UI thread.

#include "common/SysPageBase.h"

class QCheckBox;
class QComboBox;

class CDlgSysMap : public CSysPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 399;
    static constexpr int kIdMapType = 1050;
    static constexpr int kIdSpeedUnit = 1227;
    static constexpr int kIdGpsFix = 1070;
    static constexpr int kIdHostCheck = 1072;
    static constexpr int kIdBrowser = 1055;

    CDlgSysMap();
    ~CDlgSysMap() override;

    int GetInitialMapType() const { return m_nInitialMapType; }

protected:
    void OnSave() override;
    void OnInitDialog() override;

private:
    void OnMapTypeChanged();

    QComboBox* m_mapType;
    QComboBox* m_speedUnit;
    QCheckBox* m_gpsFix;
    QCheckBox* m_hostCheck;
    QComboBox* m_browser;
    int m_nInitialMapType = 0;
};

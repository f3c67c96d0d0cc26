#pragma once

// The settings module that page 6 of the skin variant (feature bit 18) shows in the main area (template 408):
// the page host with six pages (system, video, map, alarm linkage, alarm shield, fuel-sensor calibration). The
// pages and the host are made on first use (Create, RelayoutPages or the first show). It starts the fuel-sensor
// query each time that page is selected and hands the vehicle picked in the device tree to the alarm linkage
// and fuel-sensor pages whose windows exist. UI thread.

#include <memory>

#include "common/ShellPane.h"

class CDlgAlarmShiledSetnew;
class CDlgLinkageAlarm;
class CDlgOilResistance;
class CDlgSysMap;
class CDlgSysParam;
class CDlgSystemSetMax;
class CDlgSysVideo;

class CDlgSystemSetup : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 408;

    explicit CDlgSystemSetup(QWidget* parent);
    ~CDlgSystemSetup() override;

    // Makes the host and the page windows; once.
    void Create();
    // Page 6 of the skin variant: the two setting groups are refreshed before the module is shown.
    void RefreshGroups() {}
    // Each page places its Save button for the pane (20/20), the shield page lays itself out.
    void RelayoutPages();
    // The system, video and map pages learn that they live in the pane.
    void MarkPagesEmbedded();

    CDlgSystemSetMax* Host() const { return m_pHost.get(); }
    CDlgSysParam* SystemPage() const { return m_pSysParam.get(); }
    CDlgSysVideo* VideoPage() const { return m_pSysVideo.get(); }
    CDlgSysMap* MapPage() const { return m_pSysMap.get(); }
    CDlgLinkageAlarm* LinkagePage() const { return m_pLinkage.get(); }
    CDlgAlarmShiledSetnew* ShieldPage() const { return m_pShield.get(); }
    CDlgOilResistance* OilPage() const { return m_pOil.get(); }

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void RecalcLayout();

    std::unique_ptr<CDlgSysParam> m_pSysParam;
    std::unique_ptr<CDlgSysVideo> m_pSysVideo;
    std::unique_ptr<CDlgSysMap> m_pSysMap;
    std::unique_ptr<CDlgLinkageAlarm> m_pLinkage;
    std::unique_ptr<CDlgAlarmShiledSetnew> m_pShield;
    std::unique_ptr<CDlgOilResistance> m_pOil;
    std::unique_ptr<CDlgSystemSetMax> m_pHost;  // goes before the pages
};

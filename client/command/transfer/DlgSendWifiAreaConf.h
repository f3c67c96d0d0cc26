#pragma once

// The Wi-Fi area window (template 33161): the operator ticks areas and vehicles and saves; the ticked areas
// go to the ticked vehicles' devices as "wifi_areas.xml". The run itself is CWifiAreaRun; the window shows
// it, blinks the current step label (500 ms) and ticks the progress (1500 ms). The device tree runs it
// modally; it ends only through Cancel while nothing runs.

#include <QTimer>

#include <memory>

#include "command/transfer/WifiAreaRun.h"
#include "command/transfer/VehicleIcons.h"
#include "controls/DlgPopupBase.h"

class CCxTextButton;
class QLabel;
class QProgressBar;
class CRowsModel;
class QTableView;

class CDlgSendWifiAreaConf : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 33161;
    static constexpr int kIdInvertAreas = 1004;
    static constexpr int kIdInvertVehicles = 1014;
    static constexpr int kIdAreaList = 1257;
    static constexpr int kIdVehicleList = 1579;
    static constexpr int kIdProgress = 1580;
    static constexpr int kIdAreaLabel = 1581;
    static constexpr int kIdVehicleLabel = 1582;

    explicit CDlgSendWifiAreaConf(QWidget* parent = nullptr);
    ~CDlgSendWifiAreaConf() override;

    CWifiAreaRun& Run() { return *m_run; }
    QTableView* AreaList() const { return m_pAreas; }
    QTableView* VehicleList() const { return m_pVehicles; }
    QProgressBar* Progress() const { return m_pProgress; }
    QLabel* StepLabel(int step) const;
    void OnSave();

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void Refresh();
    // What the lists show of the run's rows; their check boxes are the rows' ticks.
    QVariant AreaCell(int row, int column, int role) const;
    QVariant VehicleCell(int row, int column, int role) const;

    CVehicleIcons m_icons;
    std::unique_ptr<CWifiAreaRun> m_run;
    CRowsModel* m_pAreaRows = nullptr;
    CRowsModel* m_pVehicleRows = nullptr;
    QTableView* m_pAreas = nullptr;
    QTableView* m_pVehicles = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pAreaLabel = nullptr;
    QLabel* m_pVehicleLabel = nullptr;
    QLabel* m_steps[4] = {};
    CCxTextButton* m_pInvertAreas = nullptr;
    CCxTextButton* m_pInvertVehicles = nullptr;
    CCxTextButton* m_pSave = nullptr;
    CCxTextButton* m_pCancel = nullptr;
    QTimer m_blinkTimer;
    QTimer m_progressTimer;
};

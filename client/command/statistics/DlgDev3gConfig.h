#pragma once

// The mobile-data usage and flow-monitoring settings of one device (template 237): usage today and this month,
// remaining and days to the settlement day, read from the device (6/38); the settings written back (6/40) with
// the device's own bytes as last read; the usage cleared (6/27) or corrected (CDlg3gFlowManualAdjust, 2/29).
// Everything but "read again" and "close" stays disabled until a read succeeded.

#include <QDate>

#include <functional>

#include "command/statistics/FlowRules.h"
#include "command/statistics/NetFlowRecord.h"
#include "controls/DlgPopupBase.h"
#include "linkara/linkara.h"
#include "model/DevBase.h"

class CCxTextButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CDlgDev3gConfig : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 237;
    static constexpr int kIdUsedToday = 1000;
    static constexpr int kIdUsedMonth = 1001;
    static constexpr int kIdRemaining = 1002;
    static constexpr int kIdDays = 1004;
    static constexpr int kIdMonthLimit = 1005;
    static constexpr int kIdDayLimit = 1006;
    static constexpr int kIdSettlement = 1007;
    static constexpr int kIdDayPercent = 1008;
    static constexpr int kIdMonthPercent = 1009;
    static constexpr int kIdMonitor = 1281;
    static constexpr int kIdStatus = 1282;
    static constexpr int kIdDayRemind = 1403;
    static constexpr int kIdMonthRemind = 1404;
    static constexpr int kIdClear = 1014;
    static constexpr int kIdCorrect = 1015;
    static constexpr int kIdRead = 3;

    explicit CDlgDev3gConfig(QWidget* parent = nullptr);
    ~CDlgDev3gConfig() override;

    void SetDevice(DevicePtr device) { m_pDevice = std::move(device); }
    // The date the days to the settlement day count from (today unless a test sets it).
    void SetToday(QDate today) { m_today = today; }
    // Runs the correction dialog; tests replace it (the entered text on success, empty when nothing changed).
    void SetCorrectionRunner(std::function<QString(const DevicePtr&)> runner) { m_correct = std::move(runner); }

    void ReadFlow();
    void OnOK() override;
    void OnClear();
    void OnCorrect();
    void OnMonitorChanged();

    const NetFlowRecord& StoredRecord() const { return m_record; }
    bool IsBusy() const { return m_hRead || m_hWrite || m_hClear; }
    QString StatusText() const;
    QLineEdit* Edit(int id) const;
    QComboBox* MonitorCombo() const { return m_pMonitor; }
    QCheckBox* Check(int id) const;
    CCxTextButton* OkButton() const { return m_pOk; }

protected:
    bool OnInitDialog() override;

private:
    void OnReadResult(CmdResultMsg* msg);
    void OnWriteResult(CmdResultMsg* msg);
    void OnClearResult(CmdResultMsg* msg);
    void EnableAll(bool enable);
    void SetSettingsEnabled(bool enable);
    void ShowRemaining(float usedMonth);
    FlowSettingsInput Input() const;
    std::string Idno() const;

    DevicePtr m_pDevice;
    QDate m_today;
    std::function<QString(const DevicePtr&)> m_correct;
    NetFlowRecord m_record;
    void* m_hRead = nullptr;
    void* m_hWrite = nullptr;
    void* m_hClear = nullptr;

    QComboBox* m_pMonitor = nullptr;
    QLabel* m_pStatus = nullptr;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pReadButton = nullptr;
    CCxTextButton* m_pClose = nullptr;
    CCxTextButton* m_pClearButton = nullptr;
    CCxTextButton* m_pCorrectButton = nullptr;
};

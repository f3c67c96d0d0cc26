#pragma once

// The alarm-linkage page of the settings (409): every alarm type of the vehicle picked in the device tree as
// a row of an editable table (preview, sound file and count, map lock, recording and its time, channels 1-4,
// automatic close, and whether the type is shown at all: a cleared last column shields it). Save stores the
// vehicle's linkage and sends the user's shield set; a save while the previous shield command is still
// pending sends its set once that result is in. The rules live in LinkageRows; UI thread.

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "alarm/link/DlgAlarmSetup.h"
#include "alarm/link/LinkageRows.h"
#include "alarm/link/LinkageTypes.h"
#include "common/SetupPageSlots.h"
#include "linkara/linkara.h"
#include "model/ArmAction.h"

class CCxTextButton;
class CMultiListCtrl;
class QLabel;
class QTimeEdit;
namespace alarmlink {
class CShieldCommand;
}

// WM_USER+0x3003: wParam = the CmdResultMsg* of the page's shield command.
constexpr UINT WM_LINKAGE_SHIELD_RESULT = WM_USER + 0x3003;

class CDlgLinkageAlarm : public CSetupDevicePage {
    Q_OBJECT
public:
    static constexpr int kDialogId = 409;
    static constexpr int kIdTable = 1257;
    static constexpr int kIdSave = 1004;
    static constexpr int kIdSaveMany = 1005;
    static constexpr int kIdSetDefault = 1006;
    static constexpr int kIdLoadDefault = 1007;
    static constexpr int kIdStart = 1525;
    static constexpr int kIdEnd = 1526;

    CDlgLinkageAlarm();
    ~CDlgLinkageAlarm() override;

    void SetVehiclePicker(alarmlink::VehiclePicker picker) { m_picker = std::move(picker); }

    // Shows the vehicle (what WM_LINKAGE_VEHICLE does); an unknown id leaves the page as it was.
    void ShowVehicle(int nVehicleId);
    void OnSaveVehicle();
    void OnSaveMany();
    void OnSetDefault();
    void OnLoadDefault();

    int CurrentVehicle() const { return m_nVehicleId; }
    const model::AlarmAction& WorkingRecord() const { return m_record; }
    CMultiListCtrl* Table() const { return m_pTable; }
    QTimeEdit* StartTime() const { return m_pStart; }
    QTimeEdit* EndTime() const { return m_pEnd; }
    const QStringList& SoundList() const { return m_sounds; }
    // The row of an alarm type; -1 when the table has none.
    int RowOfType(int nAlarmType) const;
    alarmlink::LinkageRow ReadRow(int row) const;
    void WriteRow(int row, const alarmlink::LinkageRow& values);
    bool IsShieldPending() const;

protected:
    void OnInitDialog() override;
    void OnVehiclePicked(int nVehicleId) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetVehicle();
    void ReloadTable();
    void RefreshShieldColumn();
    std::optional<model::AlarmAction> CollectRecord();
    void SendShieldSet();
    void OnShieldResult(CmdResultMsg* msg);
    void EnableButtons(bool enable);
    void Relayout();

    CMultiListCtrl* m_pTable = nullptr;
    CCxTextButton* m_pSaveVehicle = nullptr;
    CCxTextButton* m_pSaveMany = nullptr;
    CCxTextButton* m_pSetDefault = nullptr;
    CCxTextButton* m_pLoadDefault = nullptr;
    QTimeEdit* m_pStart = nullptr;
    QTimeEdit* m_pEnd = nullptr;
    QLabel* m_pTo = nullptr;
    QLabel* m_pArmedLabel = nullptr;
    QWidget* m_pHiddenCheck = nullptr;

    std::unique_ptr<alarmlink::CShieldCommand> m_pShield;
    std::optional<std::vector<int>> m_nextShieldSet;  // the set of a save made while a command was pending
    std::vector<alarmlink::LinkageType> m_types;
    QStringList m_sounds;
    QStringList m_counts;
    int m_nPickedVehicle = -1;
    int m_nVehicleId = -1;
    model::AlarmAction m_record{};
    bool m_bDefault = false;
    alarmlink::VehiclePicker m_picker;
};

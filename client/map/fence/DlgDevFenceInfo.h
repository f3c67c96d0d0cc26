#pragma once

// The fence parameter dialog (dialog 376, modal): area, area/speed/parking alarms, speed limits, pre-warning
// speed, spoken prompts, parking delay and arm time of one fence. OK checks the input, then sends the fence
// with the set request: an existing fence for its own device, a new one for the main device of each vehicle
// the operator checks in the device picker. It ends with OK only after the server has confirmed.

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "controls/DlgPopupBase.h"
#include "map/fence/FenceForm.h"
#include "map/fence/FenceRecord.h"

class CCxTextButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimeEdit;

class CDlgDevFenceInfo : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 376;
    static constexpr int kIdArea = 1487;
    static constexpr int kIdMaxSpeed = 1000;
    static constexpr int kIdOverSpeedPrompt = 1001;
    static constexpr int kIdPreWarnSpeed = 1002;
    static constexpr int kIdPreWarnPrompt = 1003;
    static constexpr int kIdMinSpeed = 1004;
    static constexpr int kIdLowSpeedPrompt = 1005;
    static constexpr int kIdParkDelay = 1006;
    static constexpr int kIdArmEnd = 1482;
    static constexpr int kIdArmBegin = 1481;
    static constexpr int kIdHiddenButton = 1014;

    // The vehicles checked in the device picker; nothing when it was cancelled.
    using VehiclePicker = std::function<std::optional<std::vector<int32_t>>(QWidget* parent)>;

    explicit CDlgDevFenceInfo(QWidget* parent);
    ~CDlgDevFenceInfo() override;

    void SetRecord(const fence::FenceRecord& record) { m_record = record; }
    const fence::FenceRecord& Record() const { return m_record; }
    // Tests put their own picker here; the dialog runs the modal vehicle picker otherwise.
    void SetVehiclePicker(VehiclePicker picker) { m_picker = std::move(picker); }

    // The controls' values, and the controls set from values.
    fence::FenceForm ReadControls() const;
    void WriteControls(const fence::FenceForm& form);
    QComboBox* AreaCombo() const { return m_pArea; }
    QLineEdit* Edit(int nId) const;
    QTimeEdit* ArmBegin() const { return m_pArmBegin; }
    QTimeEdit* ArmEnd() const { return m_pArmEnd; }
    bool IsSending() const { return m_bSending; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void BuildControls();
    void ApplyLanguage();
    void FillAreaCombo();
    void EnableControls(bool enable);
    void ReleaseSetRequest();
    void OnRequestResult(int nKind);
    std::optional<std::vector<int32_t>> PickVehicles();

    QComboBox* m_pArea = nullptr;
    std::vector<QLineEdit*> m_edits;  // 1000 to 1006
    CCxTextButton* m_pHidden = nullptr;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pCancel = nullptr;
    QButtonGroup* m_groups[3] = {};  // area, speed, parking alarm kind
    QTimeEdit* m_pArmEnd = nullptr;
    QTimeEdit* m_pArmBegin = nullptr;
    std::vector<std::pair<int, QLabel*>> m_labels;  // text id, label
    fence::FenceRecord m_record;
    void* m_hSet = nullptr;
    bool m_bSending = false;
    VehiclePicker m_picker;
};

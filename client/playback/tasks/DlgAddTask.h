#pragma once

// The form of one new device download task (template 425): date, begin and end time of day, record type,
// alarm types (only for record types 4 and 5), label and remark. The caller sets the vehicle id before
// DoModal and, on IDOK, reads Task(). Enter and Escape reach the focused control, not the dialog.

#include <vector>

#include "controls/DlgPopupBase.h"
#include "playback/records/TaskRecords.h"

class CCxTextButton;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimeEdit;

class CDlgAddTask : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 425;
    static constexpr int kIdLabel = 1000;
    static constexpr int kIdRemark = 1003;
    static constexpr int kIdBegin = 1222;
    static constexpr int kIdEnd = 1223;
    static constexpr int kIdDate = 1224;
    static constexpr int kIdAlarmTypes = 1232;
    static constexpr int kIdRecordType = 1574;
    static constexpr int kIdChannel = 1576;
    static constexpr int kIdOk = 1199;
    static constexpr int kIdCancel = 1554;
    // The alarm-type list's bits, in list order.
    static constexpr int kAlarmBits[7] = {1, 2, 4, 8, 16, 32, 64};

    explicit CDlgAddTask(QWidget* parent = nullptr);
    ~CDlgAddTask() override;

    void SetVehicleId(int vehicleId) { m_nVehicleId = vehicleId; }
    const DloadTaskRecord& Task() const { return m_task; }
    void OnOK() override;

    QComboBox* RecordTypeCombo() const { return m_pRecordType; }
    QComboBox* ChannelCombo() const { return m_pChannel; }
    QListWidget* AlarmTypeList() const { return m_pAlarmTypes; }
    QDateEdit* DateEdit() const { return m_pDate; }
    QTimeEdit* BeginEdit() const { return m_pBegin; }
    QTimeEdit* EndEdit() const { return m_pEnd; }
    QLineEdit* LabelEdit() const { return m_pLabel; }
    QLineEdit* RemarkEdit() const { return m_pRemark; }

protected:
    bool OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnRecordTypeChosen();

    DloadTaskRecord m_task;
    int m_nVehicleId = 0;
    QComboBox* m_pChannel = nullptr;
    QComboBox* m_pRecordType = nullptr;
    QTimeEdit* m_pBegin = nullptr;
    QTimeEdit* m_pEnd = nullptr;
    QLineEdit* m_pLabel = nullptr;
    QLineEdit* m_pRemark = nullptr;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pCancel = nullptr;
    QDateEdit* m_pDate = nullptr;
    QListWidget* m_pAlarmTypes = nullptr;
    QLabel* m_pAlarmCaption = nullptr;
    std::vector<QLabel*> m_captions;
};

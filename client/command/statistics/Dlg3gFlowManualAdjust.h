#pragma once

// Sets this month's used flow of one device to a number of MB (template 258, 2/29 with the integer part).
// Idle: the edit open, OK reads "correct"; waiting: the edit closed, OK reads "cancel" and a second press
// stops waiting. The answer ends the dialog with OK; IsSucceeded tells whether the device took the value.

#include "controls/DlgPopupBase.h"
#include "linkara/linkara.h"
#include "model/DevBase.h"

class CCxTextButton;
class QLabel;
class QLineEdit;

class CDlg3gFlowManualAdjust : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 258;
    static constexpr int kIdValue = 1000;

    explicit CDlg3gFlowManualAdjust(QWidget* parent = nullptr);
    ~CDlg3gFlowManualAdjust() override;

    void SetDevice(DevicePtr device) { m_pDevice = std::move(device); }
    void OnOK() override;

    bool IsSucceeded() const { return m_bSucceeded; }
    bool IsWaiting() const { return m_hCommand != nullptr; }
    QString Value() const;
    QLineEdit* ValueEdit() const { return m_pEdit; }

    // Shows 68035 with 0 and 10240 and gives false for a value a correction cannot carry.
    static bool ValidateValue(const QString& text);

protected:
    bool OnInitDialog() override;

private:
    void OnResult(CmdResultMsg* msg);
    void StopWaiting();

    DevicePtr m_pDevice;
    void* m_hCommand = nullptr;
    bool m_bSucceeded = false;
    QLineEdit* m_pEdit = nullptr;
    QLabel* m_pLabel = nullptr;
    QLabel* m_pUnit = nullptr;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pCancel = nullptr;
};

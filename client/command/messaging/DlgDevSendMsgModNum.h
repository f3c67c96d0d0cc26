#pragma once

// The SMS set-number / get-state dialog (template 218), modal, for one vehicle: sets the device number, or asks
// the device for the state of its video or mobile data with a receipt to a phone. The caller sets the command
// index and the device login, then runs it.

#include <QString>

#include "command/messaging/SmsCommandText.h"
#include "controls/DlgPopupBase.h"

class CCxTextButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CDlgDevSendMsgModNum : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 218;
    static constexpr int kIdStateType = 1215;
    static constexpr int kIdCommand = 1216;
    static constexpr int kIdNumber = 1014;
    static constexpr int kIdReceiptPhone = 1001;
    static constexpr int kIdReceipt = 1212;
    static constexpr int kIdHelp = 3;
    static constexpr int kMaxReceiptPhone = 11;

    explicit CDlgDevSendMsgModNum(QWidget* parent = nullptr);
    ~CDlgDevSendMsgModNum() override;

    void SetDevice(int vehicleId, const QString& user, const QString& password);
    void SetCommandIndex(int index) { m_nCommand = index; }
    int GetCommandIndex() const { return m_nCommand; }
    // The command combo's choice: shows that command's controls.
    void SelectCommand(int index);

    QLineEdit* Number() const { return m_pNumber; }
    QLineEdit* ReceiptPhone() const { return m_pReceiptPhone; }
    QCheckBox* ReceiptBox() const { return m_pReceipt; }
    QComboBox* StateType() const { return m_pStateType; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int m_nVehicleId = 0;
    sms::DevLogin m_login;
    int m_nCommand = -1;
    QComboBox* m_pStateType = nullptr;
    QComboBox* m_pCommand = nullptr;
    QLineEdit* m_pNumber = nullptr;
    QLineEdit* m_pReceiptPhone = nullptr;
    QCheckBox* m_pReceipt = nullptr;
    QLabel* m_pNumberLabel = nullptr;
    QLabel* m_pStateLabel = nullptr;
    std::vector<QLabel*> m_labels;
    CCxTextButton* m_pHelp = nullptr;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pCancel = nullptr;
};

#pragma once

// The password prompt of a vehicle control command (template 250): the operator confirms a control code
// (oil, power, reboot, ...) for one vehicle with his own platform login password. The caller sets the
// command and the vehicle, runs the prompt modally and, on OK, sends the control itself with the password
// it takes from the prompt; the prompt sends nothing.
//
// The password is a secret: the edit is masked, the text is never logged, and TakePassword hands it over
// once and wipes the prompt's copies.

#include <QString>

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class QLabel;
class QLineEdit;

class CDlgSendCtrlSet : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 250;
    static constexpr int kIdHint = 1109;
    static constexpr int kIdPassword = 1013;
    static constexpr int kIdPasswordHint = 1019;
    static constexpr int kMaxPassword = 128;

    explicit CDlgSendCtrlSet(QWidget* parent = nullptr);
    ~CDlgSendCtrlSet() override;

    void SetCommand(int code, int parameter) {
        m_nCode = code;
        m_nParameter = parameter;
    }
    // The vehicle the command is for (-1: none).
    void SetVehicleId(int vehicleId) { m_nVehicleId = vehicleId; }

    // The caption for the command and vehicle: the command's text, then "-" and the vehicle's display name
    // when the vehicle is known.
    QString Caption() const;
    // The command's text alone (empty for a code without one).
    static QString CommandText(int code, int parameter);

    // The entered password, once: the prompt's copies are cleared.
    QString TakePassword();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void Wipe();

    int m_nVehicleId = -1;
    int m_nCode = -1;
    int m_nParameter = 0;
    QString m_strPassword;
    QLabel* m_pHint = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QLabel* m_pPasswordHint = nullptr;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pCancel = nullptr;
};

#pragma once

// The push-to-talk settings window (dialog 353, modeless): registers and hosts the outside push-to-talk
// control (child 354), hands it the serial port, the server and the account, and joins or leaves the
// temporary group. OK applies and saves without closing; Cancel only hides the window. The password goes
// through the settings' secret-store accessors, never into config.ini.

#include <QString>

#include "controls/DlgPopupBase.h"

class CCxLongTextButton;
class CCxTextButton;
class CDravoPttX;
class QComboBox;
class QLabel;
class QLineEdit;

class CDlgDravoTalkBack : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 353;
    static constexpr int kIdOk = 1;
    static constexpr int kIdCom = 1458;
    static constexpr int kIdBaudRate = 1006;
    static constexpr int kIdIp = 1000;
    static constexpr int kIdPort = 1001;
    static constexpr int kIdDeviceId = 1002;
    static constexpr int kIdPassword = 1003;
    static constexpr int kIdAlias = 1004;
    static constexpr int kIdGroupId = 1005;
    static constexpr int kIdNoControl = 1252;
    static constexpr int kIdTempGroup = 1014;
    static constexpr int kSerialPorts = 32;

    explicit CDlgDravoTalkBack(QWidget* parent);
    ~CDlgDravoTalkBack() override;

    // The control library (default: "plugin/DravoTalkBack/DravoPttX.ocx" under the program folder).
    static QString ControlPath();
    static void SetControlPathForTesting(const QString& path);
    // Loads the library, checks both registration exports and calls DllRegisterServer; 1 on success.
    static int RegisterControl(const QString& path, bool bRegister);
    // A decimal number as the C library's wide-text conversion reads it: leading blanks and a sign, up to the
    // first non-digit; 0 without a number.
    static int ReadNumber(const QString& text);

    bool IsControlCreated() const { return m_bCreated; }
    bool IsJoined() const { return m_bJoined; }
    CCxTextButton* OkButton() const { return m_pOk; }
    CCxLongTextButton* TempGroupButton() const { return m_pTempGroup; }
    QLineEdit* Edit(int nId) const;
    QComboBox* ComPorts() const { return m_pCom; }
    QString NoControlText() const;

    void OnOK() override;
    void OnCancel() override;
    void OnTempGroup();

protected:
    bool OnInitDialog() override;
    void OnSizePopup(int width, int height) override;

private:
    struct Field {
        int id;
        QLabel* label;
        QLineEdit* edit;
    };
    Field m_fields[7] = {};
    QLabel* m_pComLabel = nullptr;
    QComboBox* m_pCom = nullptr;
    QLabel* m_pNoControl = nullptr;
    CCxTextButton* m_pOk = nullptr;
    CCxLongTextButton* m_pTempGroup = nullptr;
    CDravoPttX* m_pControl = nullptr;
    bool m_bCreated = false;
    bool m_bJoined = false;
    // The device id of the last OK, which the temporary-group button uses.
    QString m_deviceId;
};

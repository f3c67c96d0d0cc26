#pragma once

// The system page of the settings (template 397, caption 39002): automatic login, watermark, language and skin,
// capture folder, the hours after which a device without data counts as lost, exit after idle time, the IO
// inputs' name, the vehicle's city, preselected online vehicles, and (feature bit 12) buttons that ask the top
// bar for the password, fuel-sensor and about dialogs. Language, skin and the IO name need a restart. UI thread.

#include <QString>

#include "common/SysPageBase.h"

class CCxTextButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CDlgSysParam : public CSysPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 397;
    static constexpr int kIdAutoLogin = 1411;
    static constexpr int kIdWatermark = 1546;
    static constexpr int kIdLanguage = 1039;
    static constexpr int kIdSkin = 1040;
    static constexpr int kIdCapturePath = 1001;
    static constexpr int kIdBrowse = 1007;
    static constexpr int kIdLostTime = 1002;
    static constexpr int kIdIdleExit = 1041;
    static constexpr int kIdIoName = 1003;
    static constexpr int kIdIoEnable = 1410;
    static constexpr int kIdShowCity = 1413;
    static constexpr int kIdAllOnline = 1412;
    static constexpr int kIdPassword = 1541;
    static constexpr int kIdFuel = 1542;
    static constexpr int kIdAbout = 1010;

    CDlgSysParam();
    ~CDlgSysParam() override;

    // Button 1007: a folder for the capture path.
    void BrowseCaptureFolder();

protected:
    void OnSave() override;
    void OnInitDialog() override;

private:
    void UpdateData(bool bSave);

    QCheckBox* m_autoLogin;
    QCheckBox* m_watermark;
    QComboBox* m_language;
    QComboBox* m_skin;
    QLineEdit* m_capturePath;
    QLineEdit* m_lostTime;
    QComboBox* m_idleExit;
    QLineEdit* m_ioName;
    QCheckBox* m_ioEnable;
    QCheckBox* m_showCity;
    QCheckBox* m_allOnline;
    CCxTextButton* m_browse;
    CCxTextButton* m_password;
    CCxTextButton* m_fuel;
    CCxTextButton* m_about;

    QString m_strCapturePath;
    QString m_strLostTime;
    QString m_strIoName;
    int m_nInitialLanguage = 0;
};

#pragma once

// The all-in-one settings dialog of the bit-12 build (template 205, caption 39001), opened by the top bar's
// first page button (41000): system, video and map settings on one form, the buffer and polling checks of the
// video page, a restart when language, map type, skin or the 64-cell view changed, and buttons that ask the top
// bar for the password, fuel-sensor and about dialogs. Without the map module the map group is hidden and the
// dialog is 150 pixels shorter. UI thread.

#include <QString>

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

class CDlgSystem : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 205;
    static constexpr int kMapGroupHeight = 150;  // what the dialog loses without the map module

    explicit CDlgSystem(QWidget* parent);
    ~CDlgSystem() override;

    void Save();
    void BrowseCaptureFolder();

protected:
    bool OnInitDialog() override;

private:
    QGroupBox* m_systemGroup;
    QGroupBox* m_videoGroup;
    QGroupBox* m_mapGroup;
    QCheckBox* m_autoLogin;
    QComboBox* m_language;
    QComboBox* m_skin;
    QLineEdit* m_capturePath;
    QLineEdit* m_lostTime;
    QCheckBox* m_allOnline;
    QComboBox* m_connectMode;
    QComboBox* m_stream;
    QLineEdit* m_bufferMin;
    QLineEdit* m_bufferMax;
    QLineEdit* m_polling;
    QComboBox* m_voiceClose;
    QComboBox* m_videoClose;
    QComboBox* m_videoAutoClose;
    QCheckBox* m_rgb16;
    QCheckBox* m_soundOpen;
    QCheckBox* m_view64;
    QComboBox* m_mapType;
    QCheckBox* m_gpsFix;
    QComboBox* m_speedUnit;
    QCheckBox* m_hostCheck;
    QCheckBox* m_unused;
    CCxTextButton* m_save;
    CCxTextButton* m_browse;
    CCxTextButton* m_password;
    CCxTextButton* m_fuel;
    CCxTextButton* m_about;

    QString m_strDownloadPath;
    int m_nInitialLanguage = 0;
    int m_nInitialMapType = 0;
};

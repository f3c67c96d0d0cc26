#pragma once

// The device login prompt (template 184): the user and password with which the client logs in to one
// vehicle's device, stored (when asked and changed) in the device login store; optionally offers to apply them
// to the other vehicles. The password edit is masked and the texts are never logged.

#include <QString>

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class QCheckBox;
class QLabel;
class QLineEdit;

class CDlgDevUserInfo : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 184;
    static constexpr int kIdUser = 1012;
    static constexpr int kIdPassword = 1013;
    static constexpr int kIdSave = 1111;
    static constexpr int kIdApplyOthers = 1112;
    static constexpr int kIdUserLabel = 1110;
    static constexpr int kIdPasswordLabel = 1109;

    explicit CDlgDevUserInfo(QWidget* parent = nullptr);
    ~CDlgDevUserInfo() override;

    // The vehicle and its stored texts; an empty user shows "ruvek".
    void Init(int vehicleId, const QString& user, const QString& password);
    void SetShowApplyBox(bool show) { m_bShowApplyBox = show; }

    // After OK.
    QString User() const { return m_strUser; }
    QString Password() const { return m_strPassword; }
    bool ApplyToOthers() const { return m_bApplyOthers; }
    const QString& InitialUser() const { return m_strInitialUser; }

    QLineEdit* UserEdit() const { return m_pUser; }
    QLineEdit* PasswordEdit() const { return m_pPassword; }
    QCheckBox* SaveBox() const { return m_pSave; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QString m_strUser;
    QString m_strPassword;
    bool m_bApplyOthers = false;
    int m_nVehicleId = -1;
    QString m_strInitialUser;
    QString m_strInitialPassword;
    bool m_bShowApplyBox = false;

    QLabel* m_pUserLabel = nullptr;
    QLabel* m_pPasswordLabel = nullptr;
    QLineEdit* m_pUser = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QCheckBox* m_pSave = nullptr;
    QCheckBox* m_pApplyOthers = nullptr;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pCancel = nullptr;
};

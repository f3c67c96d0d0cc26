#pragma once

// The device time prompt (template 416): minutes from 1 to 60, sent by the prompt itself as serial-port data
// (port 1) to the vehicle's main device; the result closes it with a message.

#include <string>

#include "controls/DlgPopupBase.h"
#include "linkara/linkara.h"

class CCxTextButton;
class QLabel;
class QLineEdit;

class CDlgDeviaTimeSetup : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 416;
    static constexpr int kIdMinutes = 1000;
    static constexpr int kIdSend = 1199;
    static constexpr int kIdCancel = 1554;
    static constexpr int kIdLabel = 1555;
    static constexpr int kIdRange = 1556;
    static constexpr int kIdUnit = 1305;

    explicit CDlgDeviaTimeSetup(QWidget* parent = nullptr);

    void SetDevIdno(const std::string& idno) { m_strDevIdno = idno; }
    QLineEdit* Edit() const { return m_pEdit; }

    void OnSend();
    // The posted result (also called by tests): the message, the release, the end.
    void OnResult(CmdResultMsg* msg);

protected:
    bool OnInitDialog() override;

private:
    static void ResultCallback(CmdResultMsg* msg, void* user);

    QString m_strMinutes = QStringLiteral("10");
    std::string m_strDevIdno;
    QLabel* m_pLabel = nullptr;
    QLineEdit* m_pEdit = nullptr;
    CCxTextButton* m_pSend = nullptr;
    CCxTextButton* m_pCancel = nullptr;
};

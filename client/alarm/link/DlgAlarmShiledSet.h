#pragma once

// The alarm shield dialog (254): the alarm groups as a check-box tree; OK sends the ticked types as the user's
// shield set and, when the server accepts, the client keeps them (per-user set and the settings file's list)
// and the dialog ends. In the default customer build (client bit 16) the set is applied locally only. Run
// modally by the other-settings pane (1007), the event pane (1017) and the top bar (32938). UI thread.

#include <memory>

#include "controls/DlgPopupBase.h"
#include "linkara/linkara.h"

class CCxTextButton;
namespace alarmlink {
class CAlarmShieldTree;
class CShieldCommand;
}  // namespace alarmlink

// WM_USER+0x2101: wParam = the CmdResultMsg* of the window's shield command (dialog 254 and page 410).
constexpr UINT WM_SHIELD_RESULT = WM_USER + 0x2101;
// WM_USER+0x3010: page 410 ticks the items of shielded types again.
constexpr UINT WM_SHIELD_REFRESH = WM_USER + 0x3010;

class CDlgAlarmShiledSet : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 254;

    explicit CDlgAlarmShiledSet(QWidget* parent);
    ~CDlgAlarmShiledSet() override;

    alarmlink::CAlarmShieldTree& ShieldTree() const { return *m_pTree; }
    CCxTextButton* OkButton() const { return m_pOk; }
    bool IsPending() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSizePopup(int width, int height) override;

private:
    void ApplyLocally();
    void OnShieldResult(CmdResultMsg* msg);

    std::unique_ptr<alarmlink::CAlarmShieldTree> m_pTree;
    std::unique_ptr<alarmlink::CShieldCommand> m_pShield;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pCancel = nullptr;
};

/*
 * Turns the ticks of an alarm tree into a stored shield set, by one of two routes chosen when OK
 * is pressed. Normally the ticked types go out through the shield command, and the answer returns
 * to this window as a posted message that ends the dialog on result 0. With client bit 16 the set
 * is stored straight away and the dialog stays open. Both routes first ask whether the press was
 * meant for a command still pending.
 */
#include "alarm/link/DlgAlarmShiledSet.h"

#include <set>

#include "alarm/link/AlarmShieldTree.h"
#include "alarm/link/ShieldCommand.h"
#include "common/ShellHelpers.h"
#include "controls/CxTextButton.h"
#include "controls/MutiTreeCtrl.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "model/VMgrDeviceUserAlarmShield.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

using namespace alarmlink;

namespace {

constexpr int kShieldSetWidth = 340;
constexpr int kShieldSetHeight = 520;

// The settings file's list could not be written: told on its own, the server's answer stands.
constexpr UINT kTextSettingsNotWritten = 69010;

}  // namespace

CDlgAlarmShiledSet::CDlgAlarmShiledSet(QWidget* parent) : CDlgPopupBase(kDialogId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_ALARM_SHIELD_SET"));
    resize(kShieldSetWidth, kShieldSetHeight);
    m_pTree = std::make_unique<CAlarmShieldTree>(this);
    CreateOkCancelButtons(&m_pOk, &m_pCancel);
    m_pShield = std::make_unique<CShieldCommand>(platform::ui::HwndOf(this), &PostShieldResult<WM_SHIELD_RESULT>);
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_SHIELD_RESULT, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnShieldResult(reinterpret_cast<CmdResultMsg*>(wParam));
        return 0;
    });
    // A result message that is dropped without reaching the handler still carries its
    // CmdResultMsg, so it is released here or it would leak.
    target->SetDiscard(WM_SHIELD_RESULT,
                       [](WPARAM wParam, LPARAM) { LINKARA_MCReleaseMsg(reinterpret_cast<CmdResultMsg*>(wParam)); });
}

CDlgAlarmShiledSet::~CDlgAlarmShiledSet() = default;

bool CDlgAlarmShiledSet::IsPending() const {
    return m_pShield->IsPending();
}

bool CDlgAlarmShiledSet::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(69000));
    m_pOk->SetButtonText(CLanguage::Text(60007));
    m_pCancel->SetButtonText(CLanguage::Text(10002));
    m_pTree->Build(CurrentShieldConditions(true));
    // Ticking works on the items that Build has just made, so it has to come second.
    m_pTree->TickShielded();
    OnSizePopup(width(), height());
    return true;
}

void CDlgAlarmShiledSet::OnSizePopup(int width, int height) {
    // At 340 x 520 the buttons start at 470, the tree runs from 40 to 460, and OK sits at x 138
    // with Cancel at 238.
    const int buttonTop = height - 10 - 40;
    m_pTree->Tree()->setGeometry(12, 40, width - 24, buttonTop - 50);
    m_pCancel->setGeometry(width - 12 - 90, buttonTop, 90, 28);
    m_pOk->setGeometry(width - 12 - 90 - 10 - 90, buttonTop, 90, 28);
}

void CDlgAlarmShiledSet::OnOK() {
    if (g_VersionsMgr.IsClientBit16()) return ApplyLocally();
    if (!CancelPendingShield(*m_pShield, m_pOk)) SendShield(*m_pShield, m_pOk, m_pTree->TickedTypes());
}

void CDlgAlarmShiledSet::ApplyLocally() {
    if (CancelPendingShield(*m_pShield, m_pOk)) return;
    const std::vector<int> types = m_pTree->TickedTypes();
    m_pOk->SetButtonText(CLanguage::Text(60012));
    m_pOk->setEnabled(false);
    // The operator's set changes only after the list is written, so a failed write leaves the set
    // in use as it was.
    if (g_VMgrDeviceUserAlarmShield.SetClientShield(ShieldListText(types))) {
        g_VMgrDeviceUserAlarmShield.SetOperatorShield(std::set<int>(types.begin(), types.end()));
        ShowMsgTipById(69001, MsgTipOk);
    } else {
        ShowMsgTipById(kTextSettingsNotWritten, MsgTipOk);
    }
    m_pOk->setEnabled(true);
}

void CDlgAlarmShiledSet::OnShieldResult(CmdResultMsg* msg) {
    const CShieldCommand::Outcome outcome = FinishShield(*m_pShield, m_pOk, msg);
    // An answer to another command, or a nonzero result, changes nothing and keeps the dialog open
    // with its ticks.
    if (!outcome.bOurs || outcome.nResult != 0) return;
    // The server holds the new set now, whatever becomes of the settings file.
    g_VMgrDeviceUserAlarmShield.SetOperatorShield(std::set<int>(outcome.types.begin(), outcome.types.end()));
    // The types come from the outcome, not the tree, because the ticks may have changed while the
    // answer was on its way.
    ShowMsgTipById(
        g_VMgrDeviceUserAlarmShield.SetClientShield(ShieldListText(outcome.types)) ? 69001 : kTextSettingsNotWritten,
        MsgTipOk);
    done(IDOK);
}

/*
 * Offers the alarm shield tree as a settings page that stays open after its set is accepted. OK
 * hands the ticked types to the shield command, whose answer is posted back to the page and, on
 * result 0, replaces the operator's set. A separate refresh message ticks the existing tree again
 * without rebuilding it. Layout hangs on the OK button: it is placed first and the tree takes the
 * room above it.
 */
#include "alarm/link/DlgAlarmShiledSetnew.h"

#include <set>

#include "alarm/link/AlarmShieldTree.h"
#include "alarm/link/DlgAlarmShiledSet.h"
#include "alarm/link/ShieldCommand.h"
#include "common/ShellHelpers.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/MutiTreeCtrl.h"
#include "foundation/Language.h"
#include "model/VMgrDeviceUserAlarmShield.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

using namespace alarmlink;

namespace {
constexpr int kMargin = 20;
}  // namespace

CDlgAlarmShiledSetnew::CDlgAlarmShiledSetnew() : CSysPageBase(kDialogId, "IDD_DLG_ALARM_SHIELD_SETNEW") {
    SaveButton()->hide();
    m_pTree = std::make_unique<CAlarmShieldTree>(this);
    // Gives each button its control id and a fixed size only; Place decides where OK goes.
    const auto button = [this](int id) {
        auto* b = new CCxTextButton(this);
        platform::ui::SetDlgCtrlID(b, id);
        b->resize(100, 28);
        return b;
    };
    m_pOk = button(IDOK);
    m_pCancel = button(IDCANCEL);
    connect(m_pOk, &QAbstractButton::clicked, this, [this] { OnOK(); });
    m_pShield = std::make_unique<CShieldCommand>(platform::ui::HwndOf(this), &PostShieldResult<WM_SHIELD_RESULT>);
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_SHIELD_RESULT, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnShieldResult(reinterpret_cast<CmdResultMsg*>(wParam));
        return 0;
    });
    // Releases the CmdResultMsg of a message that never gets to the handler, which would otherwise
    // leak.
    target->SetDiscard(WM_SHIELD_RESULT,
                       [](WPARAM wParam, LPARAM) { LINKARA_MCReleaseMsg(reinterpret_cast<CmdResultMsg*>(wParam)); });
    target->SetHandler(WM_SHIELD_REFRESH, [this](WPARAM, LPARAM) -> LRESULT {
        m_pTree->TickShielded();
        return 0;
    });
}

CDlgAlarmShiledSetnew::~CDlgAlarmShiledSetnew() = default;

bool CDlgAlarmShiledSetnew::IsPending() const {
    return m_pShield->IsPending();
}

void CDlgAlarmShiledSetnew::OnInitDialog() {
    m_pOk->SetImages();
    m_pOk->SetButtonText(CLanguage::Text(60007));
    // Both client bits must be set for the white text.
    if (controls::IsClientBit18() && controls::IsSubClientBit0()) m_pOk->SetTextColor(RGB(255, 255, 255));
    m_pCancel->SetButtonText(CLanguage::Text(10002));
    m_pCancel->hide();
    m_pTree->Build(CurrentShieldConditions(false));
    m_pTree->TickShielded();
}

// Counts explicit requests only; resizeEvent calls Place directly and leaves the counter alone.
void CDlgAlarmShiledSetnew::Relayout() {
    ++m_nRelayouts;
    Place();
}

void CDlgAlarmShiledSetnew::Place() {
    // On a 600 x 400 page OK lands at (480, 352), and the tree is 560 wide and 312 high, ending 20
    // above it.
    m_pOk->move(width() - kMargin - m_pOk->width(), height() - kMargin - m_pOk->height());
    // On a page narrower or lower than the margins the differences turn negative, so they are held
    // at 0.
    m_pTree->Tree()->setGeometry(kMargin, kMargin, std::max(0, width() - 2 * kMargin),
                                 std::max(0, m_pOk->y() - 2 * kMargin));
}

void CDlgAlarmShiledSetnew::resizeEvent(QResizeEvent* event) {
    CSysPageBase::resizeEvent(event);
    Place();
}

void CDlgAlarmShiledSetnew::OnOK() {
    // A press that cancels a pending command sends nothing; a new set needs another press.
    if (!CancelPendingShield(*m_pShield, m_pOk)) SendShield(*m_pShield, m_pOk, m_pTree->TickedTypes());
}

void CDlgAlarmShiledSetnew::OnShieldResult(CmdResultMsg* msg) {
    const CShieldCommand::Outcome outcome = FinishShield(*m_pShield, m_pOk, msg);
    // Answers that belong to another command, and refused ones, leave the operator's set
    // untouched.
    if (!outcome.bOurs || outcome.nResult != 0) return;
    ShowMsgTipById(69001, MsgTipOk);
    g_VMgrDeviceUserAlarmShield.SetOperatorShield(std::set<int>(outcome.types.begin(), outcome.types.end()));
}

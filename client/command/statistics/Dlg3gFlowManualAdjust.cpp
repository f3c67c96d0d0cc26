/*
 * Sends one corrected month value to a device and waits for the answer without blocking the
 * window. The command handle is the whole state: null means idle, set means waiting, and OnOK
 * starts or stops accordingly. The answer is posted to this window, where OnResult takes over the
 * message, releases it and ends the dialog.
 */
#include "command/statistics/Dlg3gFlowManualAdjust.h"

#include <QLabel>
#include <QLineEdit>

#include "command/statistics/FlowRules.h"
#include "command/statistics/FlowWindowHelpers.h"
#include "command/statistics/StatisticsMessages.h"
#include "common/ShellHelpers.h"
#include "controls/Drawing.h"
#include "controls/CxTextButton.h"
#include "controls/GlobalFont.h"
#include "foundation/Language.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kTextCorrect = 68033;
constexpr int kTextAdjustCancel = 68034;
constexpr int kTextDone = 68031;
constexpr int kTextRefused = 68032;
constexpr int kTextRange = 68035;

using flow::Text;

}  // namespace

CDlg3gFlowManualAdjust::CDlg3gFlowManualAdjust(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_3G_FLOW_MANUAL_ADJUST"));
    resize(320, 150);
    const auto label = [this](int id, QRect rect) {
        auto* l = new QLabel(this);
        // Plain text keeps characters in a caption from being read as rich-text markup.
        l->setTextFormat(Qt::PlainText);
        l->setFont(g_globalFont.GetNormalFont());
        l->setGeometry(rect);
        platform::ui::SetDlgCtrlID(l, id);
        return l;
    };
    m_pLabel = label(1304, QRect(20, 50, 120, 24));
    m_pEdit = new QLineEdit(this);
    m_pEdit->setGeometry(140, 50, 100, 24);
    platform::ui::SetDlgCtrlID(m_pEdit, kIdValue);
    m_pUnit = label(1305, QRect(245, 50, 50, 24));
    CreateOkCancelButtons(&m_pOk, &m_pCancel);
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_NETFLOW_ADJUST, [this](WPARAM w, LPARAM) -> LRESULT {
        OnResult(reinterpret_cast<CmdResultMsg*>(w));
        return 0;
    });
    // Covers a message that is discarded instead of handled, which would otherwise leak.
    target->SetDiscard(WM_NETFLOW_ADJUST,
                       [](WPARAM w, LPARAM) { LINKARA_MCReleaseMsg(reinterpret_cast<CmdResultMsg*>(w)); });
}

CDlg3gFlowManualAdjust::~CDlg3gFlowManualAdjust() {
    LINKARA_MCReleaseHandle(m_hCommand);
}

QString CDlg3gFlowManualAdjust::Value() const {
    return m_pEdit->text();
}

bool CDlg3gFlowManualAdjust::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(Text(68036));
    m_pLabel->setText(Text(68010));
    m_pUnit->setText(Text(68009));
    m_pOk->SetImages();
    m_pOk->SetButtonText(Text(kTextCorrect));
    m_pCancel->SetImages();
    m_pCancel->SetButtonText(Text(10002));
    CenterButtonRow(this, {m_pOk, m_pCancel});
    return true;
}

// Applies the same check that OnOK later takes the number from, and adds the tip with the allowed
// range.
bool CDlg3gFlowManualAdjust::ValidateValue(const QString& text) {
    if (::ValidateValue(text)) return true;
    ShowMsgTip(FillPlaces(Text(kTextRange), {QStringLiteral("0"), QString::number(kMaxCorrectionMB)}), MsgTipOk);
    return false;
}

// Puts the dialog back to idle so that the value can be edited and sent again.
void CDlg3gFlowManualAdjust::StopWaiting() {
    m_pOk->SetButtonText(Text(kTextCorrect));
    m_pEdit->setEnabled(true);
    LINKARA_MCReleaseHandle(m_hCommand);
    m_hCommand = nullptr;
}

void CDlg3gFlowManualAdjust::OnOK() {
    // This also runs on a press that means cancel; the edit is disabled while waiting, so its text
    // is still the one that passed.
    if (!ValidateValue(m_pEdit->text())) return;
    if (m_hCommand) {
        StopWaiting();
        return;
    }
    m_pEdit->setEnabled(false);
    m_pOk->SetButtonText(Text(kTextAdjustCancel));
    const std::string idno = m_pDevice ? m_pDevice->GetIdno() : std::string();
    // Dereferencing the result relies on the check at the top of this method, made on the same
    // text.
    LINKARA_MCAdjustNetFlowStatistics(idno.c_str(), *::ValidateValue(m_pEdit->text()), platform::ui::HwndOf(this),
                                      &flow::PostResult<WM_NETFLOW_ADJUST>, &m_hCommand);
}

void CDlg3gFlowManualAdjust::OnResult(CmdResultMsg* msg) {
    m_bSucceeded = false;
    if (!msg) return;
    m_pEdit->setEnabled(true);
    LINKARA_MCReleaseHandle(m_hCommand);
    m_hCommand = nullptr;
    // The result is read before the message is released.
    m_bSucceeded = msg->nResult == 0;
    LINKARA_MCReleaseMsg(msg);
    ShowMsgTipById(m_bSucceeded ? kTextDone : kTextRefused, MsgTipOk);
    // Ends with IDOK for a refusal too, so the caller has to ask IsSucceeded as well.
    done(IDOK);
}

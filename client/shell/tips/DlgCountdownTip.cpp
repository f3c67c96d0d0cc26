/*
 * Asks the user to confirm something within a limited time and acts by itself when that time runs
 * out. The mode set through SetMode picks the texts, the button captions and the outcome: 2 offers
 * a talk-back, 3 reports a login code and 4 shows a fixed message. OnInitDialog starts two timers,
 * one that updates the seconds shown and one that ends the wait. Whichever way the dialog closes,
 * both timers are stopped before done is called.
 */
#include "tips/DlgCountdownTip.h"

#include <QLabel>

#include "common/ShellMessages.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "foundation/Language.h"
#include "frame/ProcessDialogs.h"
#include "linkara/linkara.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

CDlgCountdownTip::CDlgCountdownTip(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    resize(340, 190);
    m_pMessage = new QLabel(this);
    m_pMessage->setWordWrap(true);
    m_pMessage->setTextFormat(Qt::PlainText);
    m_pMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pMessage->setFont(g_globalFont.GetNormalFont());
    m_pMessage->setGeometry(24, 42, width() - 48, 70);
    platform::ui::SetDlgCtrlID(m_pMessage, kIdMessage);
    m_pCountdown = new QLabel(this);
    m_pCountdown->setTextFormat(Qt::PlainText);
    m_pCountdown->setFont(g_globalFont.GetNormalFont());
    m_pCountdown->setStyleSheet(QStringLiteral("color: #c0392b;"));
    m_pCountdown->setGeometry(24, 116, width() - 48, 20);
    platform::ui::SetDlgCtrlID(m_pCountdown, kIdCountdown);
    CreateOkCancelButtons(&m_pOk, &m_pCancel);
    platform::ui::MessageTargetOf(this)->SetHandler(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
        OnTimer(id);
        return 0;
    });
}

CDlgCountdownTip::~CDlgCountdownTip() = default;

void CDlgCountdownTip::SetMode(int nMode) {
    m_nMode = nMode;
    // Modes 3 and 4 start from kSeconds, while mode 2 keeps the value already in m_nRemaining. The
    // mode has to be set before OnInitDialog, which reads both for the texts and the timeout.
    if (nMode == 3 || nMode == 4) m_nRemaining = kSeconds;
}

uint32_t CDlgCountdownTip::LoginCodeTextId(int nCode) {
    switch (nCode) {
        case LINKARA_LOGIN_EXPIRED:
            return LangId(50006);
        case LINKARA_LOGIN_ENDED:
            return LangId(50003);
        case LINKARA_LOGIN_ELSEWHERE:
            return LangId(50001);
        case LINKARA_LOGIN_DISABLED:
            return LangId(50009);
        case LINKARA_LOGIN_NOT_ALLOWED:
            return LangId(50002);
        case LINKARA_LOGIN_RIGHTS_CHANGED:
            return LangId(50008);
        case LINKARA_LOGIN_LICENCE:
            return LangId(50010);
        case LINKARA_LOGIN_MAINTENANCE:
            return LangId(50011);
        // A code without a text of its own still gets a general message, so the label is not left
        // empty.
        default:
            return LangId(39659);
    }
}

QString CDlgCountdownTip::MessageText() const {
    switch (m_nMode) {
        case 2:
            // Mode 2 puts m_text2 before m_text1 and ends with the fixed text, parted by single
            // spaces.
            return m_text2 + u' ' + m_text1 + u' ' + CLanguage::Text(39655);
        case 3:
            return CLanguage::Text(LoginCodeTextId(m_nParam));
        case 4:
            return CLanguage::Text(50012);
        default:
            return {};
    }
}

QString CDlgCountdownTip::CountdownText() const {
    // The text holds the seconds' place as %d.
    QString text = CLanguage::Text(39653);
    // A language text without %d is shown unchanged, with no number in it.
    text.replace(QStringLiteral("%d"), QString::number(m_nRemaining));
    return text;
}

bool CDlgCountdownTip::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    const bool talk = m_nMode == 2;
    setWindowTitle(CLanguage::Text(talk ? LangId(39654) : LangId(39658)));
    m_pMessage->setText(MessageText());
    for (CCxTextButton* button : {m_pOk, m_pCancel}) button->SetImages();
    m_pOk->SetButtonText(CLanguage::Text(talk ? LangId(39656) : LangId(10001)));
    m_pCancel->SetButtonText(CLanguage::Text(talk ? LangId(39657) : LangId(10003)));
    CenterButtonRow(this, {m_pOk, m_pCancel});
    UpdateCountdown();
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetTimer(kTimerTick, 1000);
    // With 30 seconds left, the tick fires every 1000 ms and the timeout is set to 30000 ms. The
    // timeout closes the dialog; the count reaching 0 does not.
    target->SetTimer(kTimerTimeout, static_cast<UINT>(m_nRemaining) * 1000u);
    return true;
}

void CDlgCountdownTip::UpdateCountdown() {
    m_pCountdown->setText(CountdownText());
}

void CDlgCountdownTip::StopTimers() {
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->KillTimer(kTimerTick);
    target->KillTimer(kTimerTimeout);
}

void CDlgCountdownTip::OnTimer(UINT_PTR id) {
    if (id == kTimerTick) {
        // The two timers run independently, so a tick may still come at 0; the test keeps the
        // display from going negative.
        if (m_nRemaining > 0) --m_nRemaining;
        UpdateCountdown();
        return;
    }
    if (id != kTimerTimeout) return;
    // The timer would otherwise fire again after each further interval.
    platform::ui::MessageTargetOf(this)->KillTimer(kTimerTimeout);
    switch (m_nMode) {
        case 2:
            StopTimers();
            // Running out in mode 2 counts as a refusal, so no WM_OPEN_TALKBACK is posted.
            done(IDCANCEL);
            break;
        case 3:
            // Mode 3 times out as cancel and mode 4 as OK, and both of these paths go on to close
            // the process dialogs.
            OnCancel();
            break;
        case 4:
            OnOK();
            break;
        default:
            break;
    }
}

void CDlgCountdownTip::OnOK() {
    StopTimers();
    if (m_nMode == 2) {
        // The message is posted, not sent, so this handler goes on to close the dialog without
        // waiting for the main window to act on it.
        PostMessage(controls::MainWindow(), WM_OPEN_TALKBACK, static_cast<WPARAM>(m_nContext), 0);
        done(IDOK);
        return;
    }
    done(IDOK);
    // This dialog is ended first, and the closing of the process dialogs is requested after that.
    if (m_nMode == 3 || m_nMode == 4) shell::CloseAllProcessDialogsLater();
}

void CDlgCountdownTip::OnCancel() {
    StopTimers();
    // Cancel in mode 4 is the one answer in modes 3 and 4 that keeps the program's dialogs open.
    // It calls m_touch if one is set and returns before the closing step below.
    if (m_nMode == 4) {
        if (m_touch) m_touch();
        done(IDCANCEL);
        return;
    }
    done(IDCANCEL);
    // In mode 3 cancel leads to the same closing as OK; only the result code differs.
    if (m_nMode == 3) shell::CloseAllProcessDialogsLater();
}

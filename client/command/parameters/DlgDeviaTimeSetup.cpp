/*
 * Asks for a number of minutes and sends it as plain text to the device through the library's
 * transparent port call. OnSend checks and sends, ResultCallback posts the answer to the window,
 * and OnResult reports it and closes the prompt. m_strDevIdno has to be set before the operator
 * presses send.
 */
#include "command/parameters/DlgDeviaTimeSetup.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "command/CommandMessages.h"
#include "command/parameters/DeviceSettingChecks.h"
#include "common/ShellHelpers.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "foundation/Language.h"
#include "platform/CodePage.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

CDlgDeviaTimeSetup::CDlgDeviaTimeSetup(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_DEVIA_TIME_SETUP"));
    resize(320, 160);
    const auto label = [this](int id, QRect rect, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->setFont(g_globalFont.GetNormalFont());
        l->setGeometry(rect);
        platform::ui::SetDlgCtrlID(l, id);
        return l;
    };
    m_pLabel = label(kIdLabel, QRect(20, 50, 120, 24), QString());
    m_pEdit = new QLineEdit(this);
    // Together with the length limit of 2 this allows an empty text and 0 to 99, so 75 can be
    // typed although the label says 1-60. The range is left to the check in OnSend.
    m_pEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pEdit));
    m_pEdit->setMaxLength(2);
    m_pEdit->setGeometry(140, 50, 60, 24);
    platform::ui::SetDlgCtrlID(m_pEdit, kIdMinutes);
    label(kIdUnit, QRect(205, 50, 34, 24), CLanguage::Text(91900));
    label(kIdRange, QRect(240, 50, 60, 24), QStringLiteral("(1-60)"));
    m_pSend = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_pSend, kIdSend);
    m_pCancel = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_pCancel, kIdCancel);
    for (CCxTextButton* b : {m_pSend, m_pCancel}) b->resize(80, 26);
    connect(m_pSend, &QAbstractButton::clicked, this, [this] { OnSend(); });
    connect(m_pCancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    // The handler owns the result message it receives; the discard function below releases one
    // that is dropped before the handler runs.
    target->SetHandler(WM_DEVTIME_RESULT, [this](WPARAM w, LPARAM) -> LRESULT {
        OnResult(reinterpret_cast<CmdResultMsg*>(w));
        return 0;
    });
    target->SetDiscard(WM_DEVTIME_RESULT,
                       [](WPARAM w, LPARAM) { LINKARA_MCReleaseMsg(reinterpret_cast<CmdResultMsg*>(w)); });
}

bool CDlgDeviaTimeSetup::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(82404));
    m_pLabel->setText(CLanguage::Text(82405));
    m_pSend->SetImages();
    m_pSend->SetButtonText(CLanguage::Text(10001));
    m_pCancel->SetImages();
    m_pCancel->SetButtonText(CLanguage::Text(10003));
    m_pEdit->setText(m_strMinutes);
    CenterButtonRow(this, {m_pSend, m_pCancel});
    return true;
}

// The typed text is kept in m_strMinutes even when the check refuses it. A nonzero check result
// shows the tip and sends nothing.
void CDlgDeviaTimeSetup::OnSend() {
    m_strMinutes = m_pEdit->text();
    if (CheckDevTimeMinutes(m_strMinutes) != 0) {
        ShowMsgTipById(10528, MsgTipOk);
        return;
    }
    // The digits travel as characters, not as a binary number: 15 goes out as the two bytes '1'
    // and '5', with a length of 2 and no terminator counted. The call gets the window handle as
    // user pointer and null in place of a handle, so the dialog has no request to release when it
    // closes.
    const std::string text = platform::Utf16ToAnsi(m_strMinutes.toStdU16String());
    // A refused send (not logged in) says nothing; the prompt stays open.
    LINKARA_MCTransparentPortData(m_strDevIdno.c_str(), 1, text.data(), static_cast<int>(text.size()),
                                  platform::ui::HwndOf(this), &CDlgDeviaTimeSetup::ResultCallback, nullptr);
}

// Hands the message to the window by posting it. If the post fails, for example because the window
// is already gone, the message is still owned here and is released.
void CDlgDeviaTimeSetup::ResultCallback(CmdResultMsg* msg, void* user) {
    if (!PostMessage(static_cast<HWND>(user), WM_DEVTIME_RESULT, reinterpret_cast<WPARAM>(msg), 0))
        LINKARA_MCReleaseMsg(msg);
}

void CDlgDeviaTimeSetup::OnResult(CmdResultMsg* msg) {
    if (msg == nullptr) return;
    // The code is copied out first because the message is released before the tip is shown.
    const int result = msg->nResult;
    LINKARA_MCReleaseMsg(msg);
    ShowMsgTipById(result == 0 ? 39742 : 39741, MsgTipOk);
    // Closes with IDOK whether the device accepted the value or not, so IDOK tells the opener only
    // that an answer came.
    done(IDOK);
}

/*
 * Edits one sentence: OnInitDialog copies the stored text into the edit, and OnOK copies it back
 * and closes with IDOK.
 */
#include "command/messaging/DlgTTSText.h"

#include <QPlainTextEdit>

#include "command/messaging/MessagingUi.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"

using namespace messagingui;

CDlgTTSText::CDlgTTSText(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_TTS_TEXT"));
    resize(360, 200);
    m_pEdit = MakeTextEdit(this, kIdSentence, QRect(16, 40, 328, 100), false);
    // The edit takes no more than the limit, as a typed or pasted text would be cut.
    connect(m_pEdit, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_pEdit->toPlainText();
        // Setting the text fires textChanged again, but the nested call stops at once: 300
        // characters are cut to 255, which is no longer above the limit.
        if (text.size() > kMaxChars) m_pEdit->setPlainText(text.left(kMaxChars));
    });
    CreateOkCancelButtons(&m_pOk, &m_pCancel);
}

bool CDlgTTSText::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    m_pOk->SetImages();
    m_pCancel->SetImages();
    m_pOk->SetButtonText(T(10001));
    m_pCancel->SetButtonText(T(10003));
    m_pEdit->setPlainText(m_strSentence);
    CenterButtonRow(this, {m_pOk, m_pCancel});
    m_pEdit->setFocus();
    return true;
}

void CDlgTTSText::OnOK() {
    m_strSentence = m_pEdit->toPlainText();
    // An empty sentence shows a tip and leaves the dialog open, as done is not reached.
    if (m_strSentence.isEmpty()) {
        controls::ShowMsgTipById(0, 39714);
        return;
    }
    done(IDOK);
}

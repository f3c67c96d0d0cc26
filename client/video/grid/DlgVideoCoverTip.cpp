/*
 * Decides whether a new video may take over an occupied cell, either from the saved settings or by
 * asking the user. The static entry point reads the prompt setting and, when it is on, builds the
 * dialog on the stack and runs it modally. Both buttons save their answer when the box is ticked,
 * and then close with their own result code.
 */
#include "video/grid/DlgVideoCoverTip.h"

#include <QCheckBox>
#include <QLabel>

#include "controls/CxTextButton.h"
#include "controls/GlobalFont.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

CDlgVideoCoverTip::CDlgVideoCoverTip(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    resize(320, 170);
    m_pQuestion = new QLabel(this);
    m_pQuestion->setWordWrap(true);
    m_pQuestion->setTextFormat(Qt::PlainText);
    m_pQuestion->setFont(g_globalFont.GetNormalFont());
    m_pQuestion->setGeometry(24, 44, width() - 48, 44);
    platform::ui::SetDlgCtrlID(m_pQuestion, kIdQuestion);
    m_pCheck = new QCheckBox(this);
    m_pCheck->setFont(g_globalFont.GetNormalFont());
    m_pCheck->setGeometry(24, 92, width() - 48, 20);
    platform::ui::SetDlgCtrlID(m_pCheck, kIdNoLongerPrompt);
    CreateOkCancelButtons(&m_pOk, &m_pCancel);
}

CDlgVideoCoverTip::~CDlgVideoCoverTip() = default;

bool CDlgVideoCoverTip::OnInitDialog() {
    setWindowTitle(CLanguage::Text(39701));
    m_pCheck->setText(CLanguage::Text(39703));
    m_pQuestion->setText(CLanguage::Text(39702));
    for (CCxTextButton* button : {m_pOk, m_pCancel}) button->SetImages();
    m_pOk->SetButtonText(CLanguage::Text(10001));
    m_pCancel->SetButtonText(CLanguage::Text(10003));
    m_pOk->setGeometry(width() / 2 - 90, height() - 48, 80, 26);
    m_pCancel->setGeometry(width() / 2 + 10, height() - 48, 80, 26);
    return true;
}

void CDlgVideoCoverTip::OnOK() {
    // A ticked OK saves 0 and 1, so the next AskReplace skips the dialog and returns true.
    if (m_pCheck->isChecked()) g_ConfigLumivoINI.SetVideoCover(0, 1);
    done(IDOK);
}

void CDlgVideoCoverTip::OnCancel() {
    // Cancel can be remembered too: with 0 and 0 saved, later calls return false unasked.
    if (m_pCheck->isChecked()) g_ConfigLumivoINI.SetVideoCover(0, 0);
    done(IDCANCEL);
}

bool CDlgVideoCoverTip::AskReplace(QWidget* parent) {
    if (g_ConfigLumivoINI.GetVideoCoverTip() != 0) {
        CDlgVideoCoverTip tip(parent);
        return tip.DoModal() == IDOK;
    }
    return g_ConfigLumivoINI.GetVideoCover() == 1;
}

/*
 * Prompts for a number of seconds. m_nInterval is the value shown on opening, and OnOK replaces it
 * only after CheckGpsInterval has accepted the typed text, so a cancelled prompt leaves it as the
 * opener set it.
 */
#include "command/parameters/DlgDevGpsIntervalSet.h"

#include <QRegularExpressionValidator>
#include <QLabel>
#include <QLineEdit>

#include "command/parameters/DeviceSettingChecks.h"
#include "common/ShellHelpers.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "platform/ui/DlgItem.h"

CDlgDevGpsIntervalSet::CDlgDevGpsIntervalSet(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_DEV_GPS_INTERVAL"));
    resize(320, 170);
    const auto label = [this](int id, QRect rect) {
        auto* l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setFont(g_globalFont.GetNormalFont());
        l->setGeometry(rect);
        platform::ui::SetDlgCtrlID(l, id);
        return l;
    };
    m_pLabel = label(kIdLabel, QRect(20, 50, 120, 24));
    m_pEdit = new QLineEdit(this);
    // The pattern limits typing to digits but allows an empty text and numbers of any size.
    // Something like 5000 can therefore be typed, and the limits are left to the check in OnOK.
    m_pEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pEdit));
    m_pEdit->setGeometry(140, 50, 100, 24);
    platform::ui::SetDlgCtrlID(m_pEdit, kIdInterval);
    m_pRange = label(kIdRange, QRect(140, 80, 160, 22));
    CreateOkCancelButtons(&m_pOk, &m_pCancel);
}

bool CDlgDevGpsIntervalSet::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(64004));
    m_pLabel->setText(CLanguage::Text(64000));
    m_pRange->setText(CLanguage::Text(64001));
    m_pOk->SetImages();
    m_pOk->SetButtonText(CLanguage::Text(10001));
    m_pCancel->SetImages();
    m_pCancel->SetButtonText(CLanguage::Text(10003));
    m_pEdit->setText(QString::number(m_nInterval));
    if (g_VersionsMgr.IsClientBit12()) {
        AlignButtonRow(this, 2, 2, 10, 5, 100, {m_pOk, m_pCancel});
    } else {
        CenterButtonRow(this, {m_pOk, m_pCancel});
    }
    return true;
}

// CheckGpsInterval returns 0 for a good value, which it puts in seconds, or else the id of the
// text to show. A refusal returns without closing, so the operator can correct the entry.
void CDlgDevGpsIntervalSet::OnOK() {
    int seconds = 0;
    const int text = CheckGpsInterval(m_pEdit->text(), seconds);
    // This text has places for the lower and upper limit and must be filled in first; the others
    // are shown by id as they stand.
    if (text == 64003) {
        ShowMsgTip(FillPlaces(CLanguage::Text(64003), {QStringLiteral("0"), QStringLiteral("3600")}), MsgTipOk);
        return;
    }
    if (text != 0) {
        ShowMsgTipById(static_cast<UINT>(text), MsgTipOk);
        return;
    }
    m_nInterval = seconds;
    done(IDOK);
}

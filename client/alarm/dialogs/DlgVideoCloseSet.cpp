/*
 * Edits two values, an on/off flag and a number of seconds, held in public members. OnInitDialog
 * fills in the texts and copies the members to the controls; OnOK copies them back, checks the
 * seconds and closes the dialog only if they pass. While the dialog is open, OnToggleAutoClose
 * keeps flag, check box and edit in step.
 */
#include "alarm/dialogs/DlgVideoCloseSet.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

#include "common/ShellHelpers.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

namespace {

constexpr QSize kSize(360, 170);

}  // namespace

CDlgVideoCloseSet::CDlgVideoCloseSet(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_VIDEO_CLOSE_SET"));
    resize(kSize);
    // Created before the controls it frames: they are its siblings, not its children, and Qt
    // stacks later siblings on top. Their positions are therefore relative to the dialog.
    m_group = new QGroupBox(this);
    m_group->setGeometry(12, 40, 336, 80);
    platform::ui::SetDlgCtrlID(m_group, kIdGroup);
    m_autoClose = new QCheckBox(this);
    m_autoClose->setGeometry(24, 58, 300, 22);
    platform::ui::SetDlgCtrlID(m_autoClose, kIdAutoClose);
    m_secondsLabel = new QLabel(this);
    m_secondsLabel->setGeometry(24, 86, 100, 24);
    platform::ui::SetDlgCtrlID(m_secondsLabel, kIdSecondsLabel);
    m_seconds = new QLineEdit(this);
    m_seconds->setGeometry(128, 86, 70, 24);
    // Only limits typing to digits in a wide range; the real limits are checked in OnOK.
    m_seconds->setValidator(new QIntValidator(0, 99999, m_seconds));
    platform::ui::SetDlgCtrlID(m_seconds, kIdSeconds);
    m_unit = new QLabel(this);
    m_unit->setGeometry(204, 86, 50, 24);
    platform::ui::SetDlgCtrlID(m_unit, kIdUnit);
    m_range = new QLabel(QStringLiteral("(5 - 1800) "), this);
    m_range->setGeometry(256, 86, 88, 24);
    platform::ui::SetDlgCtrlID(m_range, kIdRange);
    CreateOkCancelButtons(&m_ok, &m_cancel);
    connect(m_autoClose, &QCheckBox::clicked, this, [this] { OnToggleAutoClose(); });
}

bool CDlgVideoCloseSet::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(39041));
    m_group->setTitle(CLanguage::Text(39024));
    m_autoClose->setText(CLanguage::Text(39031));
    m_secondsLabel->setText(CLanguage::Text(39032));
    m_unit->setText(CLanguage::Text(39021));
    m_ok->SetImages();
    m_ok->SetButtonText(CLanguage::Text(10001));
    m_cancel->SetImages();
    m_cancel->SetButtonText(CLanguage::Text(10003));
    AlignButtonRow(this, 2, 1, 22, 12, 0, {m_ok, m_cancel});
    // Comes last and reads the members, so values set after this point do not reach the controls.
    ToControls();
    return true;
}

QString CDlgVideoCloseSet::CheckCloseSeconds(int seconds) {
    // Both limits are accepted: 5 and 1800 pass, 4 and 1801 do not. Callers take an empty string
    // as acceptance, so the refusal text must not be empty.
    if (seconds >= kMinSeconds && seconds <= kMaxSeconds) return {};
    return FillPlaces(CLanguage::Text(39030), {QString::number(kMinSeconds), QString::number(kMaxSeconds)});
}

void CDlgVideoCloseSet::ToControls() {
    m_autoClose->setChecked(m_bAutoClose == 1);
    m_seconds->setEnabled(m_bAutoClose == 1);
    m_seconds->setText(QString::number(m_nCloseSeconds));
}

void CDlgVideoCloseSet::FromControls() {
    m_bAutoClose = m_autoClose->isChecked() ? 1 : 0;
    // An empty edit gives 0, which the check in OnOK then refuses.
    m_nCloseSeconds = m_seconds->text().toInt();
}

void CDlgVideoCloseSet::OnToggleAutoClose() {
    // The new state comes from the flag, not from the box, which Qt has already switched when
    // clicked arrives. setChecked does not emit clicked, so this does not call itself.
    const bool on = m_bAutoClose == 0;
    m_seconds->setEnabled(on);
    m_autoClose->setChecked(on);
    m_bAutoClose = on ? 1 : 0;
}

void CDlgVideoCloseSet::OnOK() {
    // The members are overwritten before the check, so after a refusal they hold the refused
    // values until the next OK.
    FromControls();
    m_lastRefusal = CheckCloseSeconds(m_nCloseSeconds);
    if (!m_lastRefusal.isEmpty()) {
        ShowMsgTip(m_lastRefusal, MsgTipType(0));
        return;
    }
    done(IDOK);
}

/*
 * Collects one calibration point after another and passes each to the callback given at
 * construction. OnOK does not call the base class, so the dialog stays open between points, and
 * the callback's answer decides whether the edits are cleared or a tip is shown.
 */
#include "command/statistics/DlgAddResistance.h"

#include <QLabel>

#include "common/ShellHelpers.h"
#include "controls/CxTextButton.h"
#include "controls/NumEdit.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

namespace {

CNumEdit* MakeEdit(QWidget* parent, int id) {
    auto* edit = new CNumEdit(parent);
    edit->m_bAllowDecimal = TRUE;
    platform::ui::SetDlgCtrlID(edit, id);
    return edit;
}

}  // namespace

CDlgAddResistance::CDlgAddResistance(QWidget* parent, std::function<bool(const QString&, const QString&)> addPoint)
    : CDlgPopupBase(kTemplateId, parent), m_addPoint(std::move(addPoint)) {
    setObjectName(QStringLiteral("IDD_DLG_ADD_RESISTANCE"));
    setModal(false);
    resize(300, 170);
    m_pResistance = MakeEdit(this, kIdResistance);
    m_pVolume = MakeEdit(this, kIdVolume);
    m_pResistanceLabel = new QLabel(this);
    platform::ui::SetDlgCtrlID(m_pResistanceLabel, 1470);
    m_pVolumeLabel = new QLabel(this);
    platform::ui::SetDlgCtrlID(m_pVolumeLabel, 1469);
    CreateOkCancelButtons(&m_pOk, &m_pCancel);
}

bool CDlgAddResistance::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(10034));
    m_pResistanceLabel->setText(CLanguage::Text(27087));
    m_pVolumeLabel->setText(CLanguage::Text(27088));
    m_pResistanceLabel->setGeometry(20, 45, 110, 22);
    m_pResistance->setGeometry(135, 45, 140, 22);
    m_pVolumeLabel->setGeometry(20, 80, 110, 22);
    m_pVolume->setGeometry(135, 80, 140, 22);
    m_pOk->SetImages();
    m_pCancel->SetImages();
    m_pOk->SetButtonText(CLanguage::Text(10001));
    m_pCancel->SetButtonText(CLanguage::Text(10003));
    // Places the buttons on either side of the middle with a gap of 10: at width 300, OK ends at
    // 145 and Cancel starts at 155. Their lower edge lies 22 above the bottom of the dialog.
    m_pOk->move(width() / 2 - m_pOk->width() - 5, height() - 12 - 10 - m_pOk->height());
    m_pCancel->move(width() / 2 + 5, m_pOk->y());
    return true;
}

void CDlgAddResistance::OnOK() {
    const QString resistance = m_pResistance->text();
    const QString volume = m_pVolume->text();
    if (resistance.isEmpty() || volume.isEmpty()) return;
    // A missing callback is treated like a refused point.
    if (m_addPoint && m_addPoint(resistance, volume)) {
        m_pResistance->clear();
        m_pVolume->clear();
    } else {
        // Both texts stay in place, so the user can correct them.
        ShowMsgTipById(27089, MsgTipOk);
    }
}

/*
 * Lays out five rows of check box, "Ctrl +" label and combo box, with two free key fields below
 * them. The constructor creates the controls and gives them ids and fixed places; OnInitDialog
 * then fills in the texts from the language table. No signal of a check box, combo box or key
 * field is connected here, so a choice has no effect.
 */
#include "settings/DlgHotkeySet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>

#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"
#include "settings/DialogTexts.h"

namespace {

constexpr QSize kSize(380, 330);
constexpr int kRowTop = 48;
constexpr int kRowStep = 34;

// The five settings windows the keys would open.
constexpr std::array<int, CDlgHotkeySet::kRows> kRowTexts = {settings::kTextHotkeySystem, settings::kTextHotkeyRecord,
                                                             settings::kTextHotkeyLinkage, settings::kTextHotkeyShield,
                                                             settings::kTextHotkeyFuel};

}  // namespace

CDlgHotkeySet::CDlgHotkeySet(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_HOTKEY_SET"));
    resize(kSize);
    for (int row = 0; row < kRows; ++row) {
        // Row 2, the third, starts at 48 + 2 * 34 = 116. Its check box gets id 1412 and its combo
        // box 1054, so a larger kRows also takes up more ids.
        const int y = kRowTop + row * kRowStep;
        m_checks[row] = new QCheckBox(this);
        m_checks[row]->setGeometry(20, y, 170, 24);
        platform::ui::SetDlgCtrlID(m_checks[row], kIdFirstCheck + row);
        m_ctrlLabels[row] = new QLabel(QStringLiteral("Ctrl +"), this);
        m_ctrlLabels[row]->setGeometry(196, y, 44, 24);
        m_combos[row] = new QComboBox(this);
        m_combos[row]->setGeometry(244, y, 116, 24);
        platform::ui::SetDlgCtrlID(m_combos[row], kIdFirstCombo + row);
    }
    // Just below the last row: 48 + 5 * 34 + 4 = 222.
    const int hotkeysTop = kRowTop + kRows * kRowStep + 4;
    m_hotkeysLabel = new QLabel(this);
    m_hotkeysLabel->setGeometry(20, hotkeysTop, 70, 24);
    for (int n = 0; n < 2; ++n) {
        m_hotkeys[n] = new QKeySequenceEdit(this);
        // The fields start at x 96 and 232, 8 pixels apart; the second ends at 360, in line with
        // the combo boxes' right edge.
        m_hotkeys[n]->setGeometry(96 + n * 136, hotkeysTop, 128, 24);
        platform::ui::SetDlgCtrlID(m_hotkeys[n], kIdFirstHotkey + n);
    }
    CreateOkCancelButtons(&m_ok, &m_cancel);
}

// The controls made with this dialog as parent are deleted by Qt along with it, so nothing is
// freed here.
CDlgHotkeySet::~CDlgHotkeySet() = default;

bool CDlgHotkeySet::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(settings::kTextHotkeyCaption));
    // Row and text share one index, so reordering kRowTexts also changes which check box id stands
    // for which settings window.
    for (int row = 0; row < kRows; ++row) m_checks[row]->setText(CLanguage::Text(kRowTexts[row]));
    m_hotkeysLabel->setText(CLanguage::Text(settings::kTextHotkeyFields));
    // The field's own prompt is Qt's English one.
    for (QKeySequenceEdit* hotkey : m_hotkeys)
        if (auto* field = hotkey->findChild<QLineEdit*>())
            field->setPlaceholderText(CLanguage::Text(settings::kTextHotkeyPrompt));
    m_ok->SetImages();
    m_ok->SetButtonText(CLanguage::Text(10001));
    m_cancel->SetImages();
    m_cancel->SetButtonText(CLanguage::Text(10003));
    // Centred above the bottom bar.
    AlignButtonRow(this, 2, 1, 22, 12, 0, {m_ok, m_cancel});
    return true;
}

/*
 * Keeps the security controls in step with the password type. The rule runs at construction, when
 * the user picks a type and after loaded choices are shown; each time the texts are written
 * afterwards, so a password emptied in the page's values also leaves the field.
 */
#include "DlgWifiSetup.h"

#include <QLineEdit>

#include "platform/ui/DlgItem.h"

namespace {
// These ids must equal the label ids in WifiPageSpec, or a label would not be greyed with its
// field.
constexpr int kPasswordLabel = 2066;
constexpr int kAuthenticationLabel = 2067;
constexpr int kEncryptionLabel = 2069;
}  // namespace

CDlgWifiSetup::CDlgWifiSetup(QWidget* parent) : CParamPage(parent, config::WifiPageSpec()) {
    ApplySecurityRule();
    WriteTexts();
    // The other fields are rewritten from the page's values too (text typed since the last load goes).
    connect(List("PassType"), &QComboBox::activated, this, [this] {
        ApplySecurityRule();
        WriteTexts();
    });
}

void CDlgWifiSetup::ApplySecurityRule() {
    const int passType = List("PassType")->currentIndex();
    const bool password = passType != 0;
    // No choice (-1) is treated like WPA and leaves everything enabled. Type 1 gives password true
    // and wpa false.
    const bool wpa = passType == 2 || passType < 0;
    for (QWidget* w : {platform::ui::GetDlgItem(this, kPasswordLabel), static_cast<QWidget*>(Edit("Password"))})
        if (w != nullptr) w->setEnabled(password);
    for (QWidget* w :
         {platform::ui::GetDlgItem(this, kAuthenticationLabel), platform::ui::GetDlgItem(this, kEncryptionLabel),
          static_cast<QWidget*>(List("Authentication")), static_cast<QWidget*>(List("Encryption"))})
        if (w != nullptr) w->setEnabled(wpa);
    // Empties the stored value only; the field still shows the old text until WriteTexts runs.
    if (!password) MutableValues().texts["Password"].clear();
}

void CDlgWifiSetup::AfterChoicesShown() {
    ApplySecurityRule();
}

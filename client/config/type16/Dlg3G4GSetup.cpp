/*
 * When the user picks a network type, formats a get request with the chosen index and loads it;
 * without a request nothing is loaded.
 */
#include "Dlg3G4GSetup.h"

#include "config/ParamText.h"

CDlg3G4GSetup::CDlg3G4GSetup(QWidget* parent) : CParamPage(parent, config::MobilePageSpec()) {
    connect(List("NetType"), &QComboBox::activated, this, &CDlg3G4GSetup::QueryNetType);
}

void CDlg3G4GSetup::QueryNetType(int netType) {
    const auto request = config::FormatRequest(config::kNet3G4GOtherGetFormat, {QString::number(netType)});
    if (request) Load(*request);
}

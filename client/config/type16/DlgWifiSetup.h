#pragma once

// The Wi-Fi page (key 4). The password type rules the security controls: none disables (and empties) the
// password and disables authentication and encryption, WEP enables the password only, WPA all three.

#include "ParamPage.h"

class CDlgWifiSetup : public CParamPage {
    Q_OBJECT
public:
    explicit CDlgWifiSetup(QWidget* parent);

    // The security rule by the chosen password type.
    void ApplySecurityRule();

protected:
    void AfterChoicesShown() override;
};

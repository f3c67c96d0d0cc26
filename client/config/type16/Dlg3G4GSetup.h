#pragma once

// The mobile-network page (key 5): the device keeps one account per network type, so choosing another type
// asks the device for that type's settings before anything is saved.

#include "ParamPage.h"

class CDlg3G4GSetup : public CParamPage {
    Q_OBJECT
public:
    explicit CDlg3G4GSetup(QWidget* parent);

    // Shows the settings the device keeps for network type netType.
    void QueryNetType(int netType);
};

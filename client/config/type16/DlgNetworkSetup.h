#pragma once

// The network page (key 3): address and ports of the authentication, service and control centres; the
// domain lists change no other control, the address field takes either form.

#include "ParamPage.h"

class CDlgNetworkSetup : public CParamPage {
    Q_OBJECT
public:
    explicit CDlgNetworkSetup(QWidget* parent);
};

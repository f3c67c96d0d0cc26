#pragma once

// The alarm page (key 6): the alarm-input settings of one channel (chosen in its list, which reloads the
// page) and the alarm output.

#include "ParamPage.h"

class CDlgAlarmSetup : public CParamPage {
    Q_OBJECT
public:
    explicit CDlgAlarmSetup(QWidget* parent);
};

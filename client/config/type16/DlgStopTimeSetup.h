#pragma once

// The parking-timeout page (key 7): a switch and a time; it shows no message of an answer it cannot use.

#include "ParamPage.h"

class CDlgStopTimeSetup : public CParamPage {
    Q_OBJECT
public:
    explicit CDlgStopTimeSetup(QWidget* parent);
};

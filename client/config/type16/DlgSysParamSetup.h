#pragma once

// The system page (key 0): video standard, overwrite, language, boot mode, delays, GPS interval and the
// channels in use. A standard the device took becomes the plug-in's, for the video page's frame rates.

#include "ParamPage.h"

class CDlgSysParamSetup : public CParamPage {
    Q_OBJECT
public:
    explicit CDlgSysParamSetup(QWidget* parent);

protected:
    void AfterSet(bool ok) override;
};

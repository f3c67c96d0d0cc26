#pragma once

// The video encoding page (key 2): one stream of one channel. Choosing another channel or stream reloads the
// page; the resolutions follow the chosen stream, the bit rates the stream the device reports, the first
// frame rate the plug-in's video standard.

#include "ParamPage.h"

class CDlgVideoSetup : public CParamPage {
    Q_OBJECT
public:
    explicit CDlgVideoSetup(QWidget* parent);

protected:
    void BeforeLoad() override;
    void BeforeChoicesShown() override;
};

#pragma once

// A video device (every device type but 3): the video body, or the GPS-terminal body for its terminal
// getters.

#include "model/DevBase.h"

class CDevMDVR : public CDevBase {
public:
    QString GetSensorName(int index) const override;
    QString GetTextA() const override;
    QString GetTextB() const override;
    QString GetTextC() const override;
    QString GetTextD() const override;
    QString GetTextE() const override;
    QString GetOwnIoName(int index) const override;
    int GetOwnIoCount() const override;
    QString GetTextF() const;
    QString GetTextG() const;
};

#pragma once

// The speed chart: bars of each point's speed in the speed unit of the settings
// on a fixed scale whose top stands for 200 units. UI thread.

#include "map/track/WndTrackBackInfo.h"

class CWndTrackSpeed : public CWndTrackBackInfo {
    Q_OBJECT
public:
    explicit CWndTrackSpeed(QWidget* parent = nullptr);

    void Rescale() override;
    QString GetPointText(int index) const override;

protected:
    double BarValue(const _VehicleTrack_S& point) const override;

private:
    void ApplyScale();
};

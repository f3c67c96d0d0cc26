#pragma once

// The fuel chart: bars of each point's fuel level on a scale fitted to the
// track's largest level (nine labelled steps of whole units below the top). UI
// thread.

#include "map/track/TrackChartRules.h"
#include "map/track/WndTrackBackInfo.h"

class CWndTrackYouliang : public CWndTrackBackInfo {
    Q_OBJECT
public:
    explicit CWndTrackYouliang(QWidget* parent = nullptr);

    // With at least two points the scale maximum becomes their largest level;
    // then as the base.
    void Rescale() override;
    void ClearPoints() override;
    QString GetPointText(int index) const override;

    uint32_t GetScaleMax() const { return m_nScaleMax; }

protected:
    double BarValue(const _VehicleTrack_S& point) const override;

private:
    void ApplyScale();

    uint32_t m_nScaleMax = trackchart::kDefaultFuelScaleMax;  // hundredths of the fuel unit; 0: the
                                                              // default
};

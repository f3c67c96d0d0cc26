#pragma once

// A slider whose background is its parent's: only the tick marks, the channel and the thumb are drawn, so
// a skin picture behind it shows through (and is current: what the parent shows now, not when the slider
// was first painted). UI thread only.

#include <QSlider>

class CmySliderControl : public QSlider {
    Q_OBJECT
public:
    explicit CmySliderControl(QWidget* parent = nullptr);
};

/*
 * A horizontal slider with black ticks below it that leaves its background unfilled.
 */
#include "controls/MySliderControl.h"

CmySliderControl::CmySliderControl(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setAttribute(Qt::WA_NoSystemBackground, true);
    setAutoFillBackground(false);
    setTickPosition(QSlider::TicksBelow);
    QPalette ticks = palette();
    ticks.setColor(QPalette::WindowText, Qt::black);
    setPalette(ticks);
}

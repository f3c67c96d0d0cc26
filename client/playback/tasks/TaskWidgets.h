#pragma once

// What the download-task and offline windows share: language texts, captioned labels with control ids, the
// SYSTEMTIME of a date and time, and the "%4d-%02d-%02d %02d:%02d:%02d" time text.

#include <QDateTime>
#include <QRect>
#include <QString>

#include "platform/WinTypes.h"

class QLabel;
class QWidget;

namespace rectasks {

QString Text(int id);
// A plain-text label with the control id and text id, at rect.
QLabel* MakeLabel(QWidget* parent, int ctrlId, int textId, const QRect& rect);
// Gives a control its id and geometry; the control.
template <class W>
W* Place(W* widget, int ctrlId, const QRect& rect);
SYSTEMTIME ToSystemTime(const QDate& date, const QTime& time);
// Empty for a time of year 0.
QString TimeText(const SYSTEMTIME& time);
// The vehicle id or IDNO no longer names a vehicle of the registry, or the device is gone (text 92300).
void TellVehicleGone();

}  // namespace rectasks

#include "platform/ui/DlgItem.h"

template <class W>
W* rectasks::Place(W* widget, int ctrlId, const QRect& rect) {
    platform::ui::SetDlgCtrlID(widget, ctrlId);
    widget->setGeometry(rect);
    return widget;
}

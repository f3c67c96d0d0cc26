#pragma once

// What the download-task and offline windows share: language texts, captioned labels with control ids, list
// columns, the SYSTEMTIME and library time of a date and time, the "%4d-%02d-%02d %02d:%02d:%02d" time text and
// the keys they do not take as dialog keys.

#include <QDateTime>
#include <QRect>
#include <QString>

#include <initializer_list>

#include "linkara/linkara.h"
#include "platform/WinTypes.h"

class CXListCtrl;
class QKeyEvent;
class QLabel;
class QWidget;

namespace rectasks {

QString Text(int id);
// A plain-text label with the control id and text id, at rect.
QLabel* MakeLabel(QWidget* parent, int ctrlId, int textId, const QRect& rect);
// Gives a control its id and geometry; the control.
template <class W>
W* Place(W* widget, int ctrlId, const QRect& rect);
// The library's time of a date and time.
time16 ToTime16(const QDate& date, const QTime& time);
// A list's column: its heading's text id and its width in pixels.
struct ListColumn {
    int heading;
    int width;
};
void InsertColumns(CXListCtrl* list, std::initializer_list<ListColumn> columns, int format);
// True (the event taken) for Enter and Escape, which the task windows leave to the focused control.
bool TakeDialogKey(QKeyEvent* event);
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

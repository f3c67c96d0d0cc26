/*
 * Helpers without state of their own that the task windows use to build labels and list columns,
 * to turn dates into the library's time and back into text, and to keep dialog keys to themselves.
 */
#include "playback/tasks/TaskWidgets.h"

#include <QKeyEvent>
#include <QLabel>

#include "common/ShellHelpers.h"
#include "controls/CommCtrl.h"
#include "controls/GlobalFont.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "model/GpsText.h"

namespace rectasks {

namespace {
constexpr int kTextVehicleGone = 92300;
}

QString Text(int id) {
    return CLanguage::Text(static_cast<uint32_t>(id));
}

QLabel* MakeLabel(QWidget* parent, int ctrlId, int textId, const QRect& rect) {
    auto* label = Place(new QLabel(parent), ctrlId, rect);
    label->setTextFormat(Qt::PlainText);
    label->setFont(g_globalFont.GetNormalFont());
    // Text id 0 leaves the label empty.
    if (textId != 0) label->setText(Text(textId));
    return label;
}

time16 ToTime16(const QDate& date, const QTime& time) {
    const SYSTEMTIME t = model::DateTimeToSystemTime(date, time);
    // Filled by position, with the weekday between month and day as in SYSTEMTIME.
    return time16{t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

void InsertColumns(CXListCtrl* list, std::initializer_list<ListColumn> columns, int format) {
    int c = 0;
    // The column index is the position in the list, counted from 0.
    for (const ListColumn& column : columns) list->InsertColumn(c++, Text(column.heading), format, column.width);
}

bool TakeDialogKey(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // Accepting the event keeps it from travelling on to the parent.
            event->accept();
            return true;
        default:
            return false;
    }
}

QString TimeText(const SYSTEMTIME& t) {
    if (t.wYear == 0) return QString();
    // 5 March 2024, 7:08:09 gives "2024-03-05 07:08:09".
    return QString::asprintf("%4d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

void TellVehicleGone() {
    ShowMsgTipById(kTextVehicleGone, MsgTipOk);
}

}  // namespace rectasks

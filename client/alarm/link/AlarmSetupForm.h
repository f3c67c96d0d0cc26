#pragma once

// The rules of the per-vehicle linkage dialog (189), without its widgets: the values its controls hold for
// one alarm type, how an item of the linkage record is shown in them and stored from them, and how the whole
// record is collected for a save. The dialog moves values between these and its controls. UI thread.

#include <QString>
#include <QTime>

#include "model/ArmAction.h"

namespace alarmlink {

// What the controls of one alarm type hold.
struct AlarmSetupForm {
    bool bPreview = false;   // check 1197
    int nChannel = -1;       // entry of combo 1116 (channel index), -1 none
    bool bSound = false;     // check 1198
    QString soundName;       // text of the selected entry of 1118 (empty: none or the blank entry)
    QString playCountText;   // edit 1120
    bool bMapLock = false;   // check 1202
    bool bRecord = false;    // check 1208
    QString recordTimeText;  // edit 1121
    int nCloseVideo = 1;     // from dialog 236
    int nCloseSeconds = 30;
    bool operator==(const AlarmSetupForm&) const = default;
};

// A refused save: the message text and the control that gets the focus.
struct FormError {
    int nTextId = 0;  // 0: no error
    int nFocusId = 0;
    bool Failed() const { return nTextId != 0; }
};

constexpr int kIdPlayCount = 1120;
constexpr int kIdRecordTime = 1121;
constexpr int kIdEndTime = 1126;
constexpr int kMinPlayCount = 1;
constexpr int kMaxPlayCount = 10;
constexpr int kMinRecordSeconds = 30;
constexpr int kMaxRecordSeconds = 1800;

// The item as the controls show it: the channel is the highest of bits 0-11 (0 when none is set).
AlarmSetupForm FormFromItem(const model::AlarmActionItem& item);

// Stores the controls into the item (see the dialog's save of an item): a play count outside 1-10 with the
// sound on writes nothing (30021, focus 1120); a record time outside 30-1800 with recording on keeps what
// was written before it (30033, focus 1121). A text that is not a number is refused the same way.
FormError StoreForm(const AlarmSetupForm& form, model::AlarmActionItem& item);

// The message text of a refused record time: 30033 filled with 30 and 1800.
QString RecordTimeErrorText();

// The armed window for a save: end before start while armed is refused (30026, focus 1126).
FormError CheckArmedWindow(const model::AlarmActionHead& head);

// Seconds of the day (0..86399) as the time pickers show them, and back.
QTime TimeOfDay(int32_t seconds);
int SecondsOfDay(const QTime& time);

}  // namespace alarmlink

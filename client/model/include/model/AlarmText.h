#pragma once

// The texts of an alarm record: a short alarm text with a flag that tells whether the record ends an alarm,
// and a longer detail text, built from language texts by id, the record's parameters, the device's channel
// and input names and the user's map objects. Devices that speak the GPS-device protocol have a text set
// of their own; alarms defined by the outside alarm plug-in take the plug-in's texts.
//
// Every formatter leaves a field that it has nothing to say about as the caller gave it (the caller clears
// the result first and passes its own detail, normally empty). Texts of the record are read in the ANSI
// code page and never past their field. Callable from any thread; the registries, the settings and the
// alarm plug-in's holder are read as their own classes allow (the plug-in holder: UI thread).

#include <cstdint>

#include <QString>

#include "model/AlarmRecord.h"

class CDevBase;

namespace model {

struct AlarmTextResult {
    static constexpr int kMaxTextChars = 259;

    QString text;       // at most kMaxTextChars UTF-16 units
    int32_t ended = 0;  // 1 when the record ends an alarm

    // Stores a text, cut to kMaxTextChars units (never inside a surrogate pair).
    void SetText(const QString& value);
};

// The device decides the text set: the GPS-device set when it speaks the GPS-device protocol, else the
// video-device set.
void FormatAlarmText(const VehiAlarmRecord& record, AlarmTextResult& result, QString& detail, const CDevBase& device);
void FormatVideoAlarmText(const VehiAlarmRecord& record, AlarmTextResult& result, QString& detail,
                          const CDevBase& device);
// The GPS-device set; also used directly whatever the device (alarm pictures and markers). Never ended.
void FormatGpsAlarmText(const VehiAlarmRecord& record, AlarmTextResult& result, QString& detail);

// ---- building blocks
// Codes 27..34 and 77..84: the area alarm's name joined without a blank to the start or end word; any
// other code gives an empty text.
QString FormatAreaAlarmName(const VehiAlarmRecord& record);
// "<map object> <label>:<speed> <unit>, ..." of the GPS speed and the two limits in Param2 and Param3 (tenths
// of km/h), in the user's speed unit; an unknown unit leaves the detail unchanged.
void FormatAreaSpeedText(const VehiAlarmRecord& record, QString& detail);
// Hours, minutes and seconds that are not 0, joined by ":" (3725 gives "1:2:5", 3600 "1", 61 "1:1"); empty
// for 0 and negative counts.
QString FormatDurationText(int seconds);
// The detail of codes 200, 211, 212, 300..307 and their ends, chosen by Param1 (0..4); any other value
// leaves the detail unchanged.
void FormatSharedDetail(const VehiAlarmRecord& record, QString& detail);
// Moves the part of rest before its first ";" into label as "(part)"; without a ";" the whole rest goes in
// and rest stays as it was.
void TakeListPart(QString& label, QString& rest);

}  // namespace model

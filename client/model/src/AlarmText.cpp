/*
 * Turns an alarm record into a text, an ended flag and a detail string, with the words looked up
 * by T. FormatAlarmText picks the formatter by the device's protocol; the video one first reduces
 * an end code to its start code plus a flag, so one branch can word both the start and the end of
 * an alarm. A code that no branch lists gets a general name with its number. Many branches write
 * only some of the outputs, so what the caller passed in stays there: hand in a fresh result and
 * an empty detail.
 */
#include "model/AlarmText.h"

#include <array>

#include "FleetTextUtil.h"
#include "foundation/StringUtil.h"
#include "model/DevBase.h"
#include "model/FleetTextEnv.h"
#include "model/GpsText.h"
#include "model/ModelText.h"

namespace model {

namespace {

constexpr double kKmPerMile = 1.6093;
constexpr double kKmPerNauticalMile = 1.852;

QString StartWord() {
    return T(LangId(31019));
}
QString EndWord() {
    return T(LangId(31020));
}
QString Word(bool end) {
    return end ? EndWord() : StartWord();
}
// "name W": joined by one blank.
QString NameW(const QString& name, bool end) {
    return name + u' ' + Word(end);
}
QString F2(double value) {
    return QString::asprintf("%0.2f", value);
}
QString Num(int64_t value) {
    return QString::number(value);
}
QString Generic(int code) {
    return T(LangId(31001)) + u'(' + Num(code) + u')';
}

// Speed in the user's unit and the unit's name; false for an unknown unit.
bool ToSpeedUnit(double kmPerHour, double& value, const char*& unit) {
    // The outputs are written only for units 0 to 2, so a caller must not use them after false.
    switch (SpeedUnit()) {
        case 0:
            value = kmPerHour;
            unit = "km/h";
            return true;
        case 1:
            value = kmPerHour / kKmPerMile;
            unit = "mp/h";
            return true;
        case 2:
            value = kmPerHour / kKmPerNauticalMile;
            unit = "kn";
            return true;
        default:
            return false;
    }
}

// "label:speed unit" pieces joined by ", "; false for an unknown unit.
bool SpeedList(std::initializer_list<std::pair<uint32_t, double>> speeds, QString& out) {
    // Collected in a local so that out is written only on success; an unknown unit leaves the
    // caller's string as it was. The speeds must come in km/h, whatever scale the record stores
    // them in.
    QString text;
    for (const auto& [label, kmPerHour] : speeds) {
        double value = 0;
        const char* unit = nullptr;
        if (!ToSpeedUnit(kmPerHour, value, unit)) return false;
        if (!text.isEmpty()) text += QStringLiteral(", ");
        text += T(label) + u':' + F2(value) + u' ' + QLatin1String(unit);
    }
    out = text;
    return true;
}

// Storage medium kind: 0 and 1 a hard disk, 2 an SD card, 3 a solid-state disk; none for other values.
QString Medium(int value) {
    switch (value) {
        case 0:
        case 1:
            return T(LangId(63033));
        case 2:
            return T(LangId(63028));
        case 3:
            return T(LangId(63034));
        default:
            return {};
    }
}

QString MediumPart(int value) {
    // Empty outside 0 to 3, so a caller can join the piece to others without testing the value
    // first.
    return value >= 0 && value <= 3 ? T(LangId(31146)) + u'(' + Medium(value) + u')' : QString();
}

QString DiskPart(int subType) {
    // The record counts from 0 and the user sees a count from 1: subType 0 is shown as 1.
    return T(LangId(63028)) + Num(subType + 1);
}

QString Text1Of(const VehiAlarmRecord& r) {
    return AnsiText(r.Text1());
}
QString Text2Of(const VehiAlarmRecord& r) {
    return AnsiText(r.Text2());
}

// The device's own name of an input, for devices that have input names.
QString IoName(const CDevBase& device, int index) {
    // Devices of other kinds are not asked, and the alarm text is then made of the start or end
    // word alone.
    if (device.IsType1() || device.IsVideoProtocol() || device.IsDvs()) return device.GetOwnIoName(index);
    return {};
}

// A "code, end code" pair of one group: the base start code and whether this code ends it.
struct Pair {
    int start = 0;
    bool end = false;
};
Pair PairOf(int code) {
    // Folds both codes of a pair onto the start code: 70 becomes 20 and 163 becomes 162, each with
    // end set. A start code, or a code without a pair, passes through unchanged.
    if (IsAlarmEndCode(code)) return {AlarmStartCodeOf(code), true};
    return {code, false};
}

// Text, ended flag and detail of the codes whose text the dispatcher builds itself (the trace tells them
// apart from those of the per-code builders).
struct Outcome {
    bool handled = false;
    bool assembledHere = false;
};

void SetTextAndFlag(AlarmTextResult& result, const QString& text, bool end) {
    // Goes through SetText, so the length limit holds for these texts as well.
    result.SetText(text);
    result.ended = end ? 1 : 0;
}

// Detail of the recording alarms 109 and 130: the two-way flag, the size, the channel and the text.
void TwoPartRecordText(uint32_t labelId, int flagValue, int64_t bytes, int channel, const QString& text,
                       const CDevBase& device, QString& detail) {
    detail = T(labelId) + u':' + GetTwoStateTextB(flagValue) + u',' + T(LangId(27022)) + u':' + FormatMegabytes(bytes) +
             u',' + T(LangId(10004)) + u':' + device.GetChannelName(channel) + u',' + T(LangId(39772)) + u':' + text;
}

QString RecordingName(int selector) {
    if (selector == 1) return T(LangId(31040));
    if (selector == 2) return T(LangId(31121));
    return T(LangId(35212));
}

void FormatPluginAlarm(const VehiAlarmRecord& r, AlarmTextResult& result, QString& detail) {
    // Taken into locals first, so that an empty type or info does not wipe out what the result or
    // the detail already holds. The ended flag is not touched here.
    QString type;
    QString info;
    PluginAlarmTexts(r.Body(), type, info);
    if (!type.isEmpty()) result.SetText(type);
    if (!info.isEmpty()) detail = info;
}

void Format113(const VehiAlarmRecord& r, AlarmTextResult& result, QString& detail) {
    switch (r.SubType()) {
        case 15:
            result.SetText(T(LangId(84200)));
            detail = T(LangId(10011)) + QStringLiteral("ID(") + Num(r.Param1()) + u')';
            return;
        case 16:
            result.SetText(T(LangId(84201)) + u'(' + Num(r.Param1()) + u')');
            detail = T(LangId(84205));
            // Only 0 and 1 add a state in brackets; with any other value the detail stays the bare
            // label.
            if (r.Param2() == 0)
                detail += u'(' + T(LangId(10003)) + u')';
            else if (r.Param2() == 1)
                detail += u'(' + T(LangId(84206)) + u')';
            return;
        case 17: {
            result.SetText(T(LangId(84202)));
            const int32_t count = r.Param1();
            if (count > 0) {
                // Param1 is the number of bytes to use, limited to kMaxTextChars; substr also
                // stops at the end of the field, so a larger count takes the whole text. Zero or a
                // negative count leaves the detail alone, and testing it before the cast keeps a
                // negative count from becoming a huge size_t.
                std::string_view bytes = r.Text2();
                bytes = bytes.substr(0, std::min<size_t>(static_cast<size_t>(count), AlarmTextResult::kMaxTextChars));
                detail = AnsiText(bytes);
            }
            return;
        }
        case 18:
            result.SetText(T(LangId(84203)));
            detail = T(LangId(84207)) + u'(' + Num(r.Param1()) + u')';
            return;
        default:
            FormatPluginAlarm(r, result, detail);
            return;
    }
}

void Format116(const VehiAlarmRecord& r, AlarmTextResult& result, QString& detail) {
    result.SetText(T(LangId(84208)));
    QString rest = Text1Of(r);
    QString a = T(LangId(84209));
    QString d = T(LangId(84212));
    QString b = T(LangId(84210));
    QString c = T(LangId(84211));
    // The calls must follow the order of the parts in the record, since each one takes the front
    // of rest. "1;2;3;4" puts 1 into a, 2 into d, 3 into b and 4 into c, so the detail, joined as
    // a, b, c, d, shows 1, 3, 4, 2.
    TakeListPart(a, rest);
    TakeListPart(d, rest);
    TakeListPart(b, rest);
    TakeListPart(c, rest);
    detail = a + u';' + b + u';' + c + u';' + d;
}

void Format110(const VehiAlarmRecord& r, AlarmTextResult& result, QString& detail) {
    static constexpr std::array<uint32_t, 6> kNames{LangId(31085), LangId(31086), LangId(31096),
                                                    LangId(31097), LangId(31099), LangId(31100)};
    const int32_t which = r.Param1();
    if (which < 1 || which > 6) return;  // nothing at all for an unknown kind
    // Kinds count from 1, so kind 1 takes entry 0 and kind 6 entry 5; the test above keeps the
    // index inside the table.
    result.SetText(T(kNames[static_cast<size_t>(which - 1)]));
    result.ended = 0;
    detail = T(LangId(31079)) + u'(' + Text2Of(r) + QStringLiteral("), ") + T(LangId(31098)) + u'(' + Text1Of(r) +
             QStringLiteral("), BSM(") + Num(r.Param2()) + QStringLiteral("), \t\t") + GetTwoStateTextC(r.Param3()) +
             QStringLiteral(", ") + T(LangId(31081)) + u'(' + GetTwoStateTextD(r.Param4()) + QStringLiteral("), ") +
             T(LangId(31082)) + u'(' + Num(r.SubType()) + u')';
}

// Codes 200..219 and 250..269.
void Format2xx(const VehiAlarmRecord& r, int code, AlarmTextResult& result, QString& detail, bool& assembledHere) {
    // End codes 250 to 269 are folded onto 200 to 219, so the tests below look at the start only.
    // The early returns leave assembledHere as it was; just the names from the tables at the end
    // set it, which decides the form of the trace line.
    const Pair p = PairOf(code);
    const int start = p.start;
    if (start == 200) {
        SetTextAndFlag(result, NameW(T(LangId(84100)), p.end), p.end);
        FormatSharedDetail(r, detail);
        return;
    }
    if (start == 211 || start == 212) {
        // 211 and 212 name their alarms 84111 and 84112; an end code carries the end word and ends it.
        const uint32_t name = start == 211 ? LangId(84111) : LangId(84112);
        SetTextAndFlag(result, NameW(T(name), p.end), p.end);
        FormatSharedDetail(r, detail);
        // Appends to what FormatSharedDetail wrote, so it has to come after that call; values
        // other than 0 and 1 add nothing.
        if (r.Param3() == 0)
            detail += u',' + T(LangId(84130)) + u'(' + T(LangId(84131)) + u')';
        else if (r.Param3() == 1)
            detail += u',' + T(LangId(84130)) + u'(' + T(LangId(84132)) + u')';
        return;
    }
    if (start == 213) {
        const QString name = r.Param3() == 0 ? T(LangId(84113)) : r.Param3() == 1 ? T(LangId(84133)) : QString();
        SetTextAndFlag(result, NameW(name, p.end), p.end);
        detail = T(LangId(84122)) + u'(' + Num(r.Param1()) + QStringLiteral("),") + T(LangId(20001)) + u'(' +
                 Num(r.Param2()) + u')' + T(LangId(64008));
        return;
    }
    static constexpr std::array<uint32_t, 10> k201{LangId(84101), LangId(84102), LangId(84103), LangId(84104),
                                                   LangId(84105), LangId(84106), LangId(84107), LangId(84108),
                                                   LangId(84109), LangId(84110)};
    static constexpr std::array<uint32_t, 6> k214{LangId(84114), LangId(84115), LangId(84116),
                                                  LangId(84117), LangId(84118), LangId(84119)};
    // 200 and 211 to 213 have returned above, so these two ranges cover the rest of 200 to 219.
    // Their codes get a name but no detail.
    if (start >= 201 && start <= 210)
        SetTextAndFlag(result, NameW(T(k201[static_cast<size_t>(start - 201)]), p.end), p.end);
    else if (start >= 214 && start <= 219)
        SetTextAndFlag(result, NameW(T(k214[static_cast<size_t>(start - 214)]), p.end), p.end);
    assembledHere = true;
}

// Returns false for a code the video set does not list.
bool FormatVideoCode(const VehiAlarmRecord& r, int code, AlarmTextResult& result, QString& detail,
                     const CDevBase& device, bool& assembledHere) {
    // A true result means that the code is known, even if its branch leaves the text empty. Tests
    // on start serve both codes of a pair, tests on code a single one.
    const Pair p = PairOf(code);
    const int start = p.start;
    const bool end = p.end;
    const auto simple = [&](uint32_t nameId) { SetTextAndFlag(result, NameW(T(nameId), end), end); };

    if (start >= 200 && start <= 219) {
        Format2xx(r, code, result, detail, assembledHere);
        return true;
    }
    if ((code >= 300 && code <= 307) || (code >= 350 && code <= 357)) {
        static constexpr std::array<uint32_t, 8> k300{LangId(31148), LangId(31149), LangId(31150), LangId(31151),
                                                      LangId(31152), LangId(31153), LangId(31154), LangId(31155)};
        // The index comes from the start code, so 302 and its end 352 both take entry 2 and differ
        // only in the word added.
        simple(k300[static_cast<size_t>(start - 300)]);
        FormatSharedDetail(r, detail);
        return true;
    }
    if ((start >= 19 && start <= 26) || (start >= 41 && start <= 44)) {
        // Two runs of codes form one row of inputs: 19 to 26 are indexes 0 to 7, and 41 to 44 go
        // on with 8 to 11. End code 94 has start 44 and thus index 11.
        const int index = start <= 26 ? start - 19 : start - 33;
        SetTextAndFlag(result, NameW(IoName(device, index), end), end);
        return true;
    }
    if (start >= 27 && start <= 34) {
        // FormatAreaAlarmName reads the raw code and adds the start or end word itself; passing
        // its name through NameW would add the word twice.
        SetTextAndFlag(result, FormatAreaAlarmName(r), end);
        // Starts 29 to 32 show speeds beside the map object; 27, 28, 33 and 34 show the object's
        // name only.
        if (start >= 29 && start <= 32)
            FormatAreaSpeedText(r, detail);
        else
            detail = MapObjectName(r.Param1());
        assembledHere = true;
        return true;
    }
    switch (start) {
        case 1:
            simple(LangId(31003));
            return true;
        case 3:
            simple(LangId(31005));
            return true;
        case 6:
            simple(LangId(31008));
            return true;
        case 7:
            simple(LangId(31009));
            return true;
        case 8:
            simple(LangId(31010));
            return true;
        case 13:
            simple(LangId(31015));
            return true;
        case 18:
            simple(LangId(31025));
            return true;
        case 2: {
            QString level;
            // The level appears for the values 1 and 5 only, and never in the text of the end.
            if (!end && (r.Param1() == 1 || r.Param1() == 5)) level = Num(r.Param1()) + T(LangId(64008));
            SetTextAndFlag(result, T(LangId(31004)) + level + u' ' + Word(end), end);
            return true;
        }
        case 4:
            simple(LangId(31006));
            // The cast keeps the low 16 bits as a plain mask: a negative SubType such as -32768
            // becomes 0x8000, with only the top bit set.
            detail = ChannelMaskText(device.GetId(), static_cast<uint16_t>(r.SubType()));
            return true;
        case 5:
            simple(LangId(31007));
            if (!end) detail = ChannelMaskText(device.GetId(), static_cast<uint16_t>(r.SubType()));
            return true;
        case 9:
            simple(LangId(31011));
            if (!end) {
                // The three values are stored in hundredths, so 2550 is shown as 25.50. The detail
                // is built at the start only; an end leaves it alone.
                const int sub = r.SubType();
                const QString s = sub == 0   ? T(LangId(20072))
                                  : sub == 1 ? T(LangId(20073))
                                  : sub == 2 ? T(LangId(20074))
                                             : QString();
                const QString u = T(LangId(69202));
                detail = s + u':' + F2(r.Param1() / 100.0) + u' ' + u + u',' + T(LangId(31107)) + u':' +
                         F2(r.Param2() / 100.0) + u' ' + u + QStringLiteral(", ") + T(LangId(31108)) + u':' +
                         F2(r.Param3() / 100.0) + u' ' + u;
            }
            return true;
        case 10:
            simple(LangId(31012));
            // Without this test another value would replace the detail with the empty string that
            // MediumPart gives for it.
            if (r.SubType() >= 0 && r.SubType() <= 3) detail = MediumPart(r.SubType());
            return true;
        case 11: {
            // The flag is set apart from the text because a SubType other than 0 and 1 leaves the
            // text as it was but still has to set the flag.
            const int sub = r.SubType();
            if (sub == 0)
                result.SetText(NameW(T(LangId(31067)), end));
            else if (sub == 1)
                result.SetText(NameW(T(LangId(31026)), end));
            result.ended = end ? 1 : 0;
            if (end) {
                detail.clear();
            } else if (r.Param3() / 100.0 > 0) {
                // The second and third speeds are shown only when the third is above 0. They are
                // hundredths of km/h here (8050 is 80.50), while the area alarms store tenths.
                SpeedList({{LangId(31110), r.Param1() / 100.0},
                           {LangId(31111), r.Param2() / 100.0},
                           {LangId(31112), r.Param3() / 100.0}},
                          detail);
            } else {
                SpeedList({{LangId(31110), r.Param1() / 100.0}}, detail);
            }
            return true;
        }
        case 12:
            simple(LangId(31014));
            if (!end)
                detail = (r.SubType() == 0 ? T(LangId(31114)) : T(LangId(31115))) + QStringLiteral(", ") +
                         T(LangId(31116)) + QStringLiteral(": ") + Num(r.Param1());
            return true;
        case 14: {
            simple(LangId(31023));
            // Param2 is preferred and SubType used only when it is 0: Param2 0 with SubType 90
            // shows 1:30.
            const int first = r.Param2() != 0 ? r.Param2() : r.SubType();
            const QString a = T(LangId(63005)) + u'(' + FormatDurationText(first) + u')';
            const QString b =
                r.Param1() != 0 ? T(LangId(63006)) + u'(' + FormatDurationText(r.Param1()) + u')' : QString();
            detail = a + u' ' + b;
            return true;
        }
        case 15:
            simple(LangId(31024));
            detail = ChannelMaskText(device.GetId(), static_cast<uint16_t>(r.SubType()));
            return true;
        case 16:
            // Start and end have a whole text each, so no start or end word is added. End code 66
            // arrives here as start 16.
            SetTextAndFlag(result, end ? T(LangId(31022)) : T(LangId(31021)), end);
            assembledHere = true;
            return true;
        case 46:
        case 47: {
            SetTextAndFlag(result, (start == 46 ? T(LangId(30046)) : T(LangId(30047))) + Word(end), end);
            const QString label = start == 46 ? T(LangId(31068)) : T(LangId(31069));
            detail = T(LangId(31070)) + u':' + FormatHundredthsText(static_cast<uint32_t>(r.Param1())) +
                     QStringLiteral(", ") + label + u':' + FormatHundredthsText(static_cast<uint32_t>(r.SubType()));
            return true;
        }
        case 49: {
            simple(LangId(31072));
            static constexpr std::array<uint32_t, 4> kKinds{LangId(31073), LangId(31074), LangId(31075), LangId(31076)};
            const int sub = r.SubType();
            // SubType counts from 1 here; outside 1 to 4 the detail is emptied, not kept.
            detail = sub >= 1 && sub <= 4 ? T(kKinds[static_cast<size_t>(sub - 1)]) : QString();
            return true;
        }
        case 151:
            simple(LangId(30048));
            return true;
        case 155:
            simple(LangId(31142));
            return true;
        case 159:
            simple(LangId(31144));
            return true;
        case 153:
            simple(LangId(30049));
            // With Param1 at 0 the detail is left alone. Param2 is shown at the start only.
            if (r.Param1() != 0) {
                detail = T(LangId(31113)) + u'(' + Num(r.Param1()) + T(LangId(64008)) + u')';
                if (!end) detail += u',' + T(LangId(30050)) + u'(' + Num(r.Param2()) + u')';
            }
            return true;
        case 157:
            simple(LangId(31143));
            // SubType is the disk's number, counted from 0, and Param1 its medium, as in alarm
            // 162; an unknown medium leaves its place empty.
            detail = DiskPart(r.SubType()) + u' ' + MediumPart(r.Param1()) + u' ' + T(LangId(31147)) + u'(' +
                     Num(r.Param2()) + T(LangId(63036)) + u')';
            return true;
        case 162:
            simple(LangId(31157));
            detail = DiskPart(r.SubType()) + u',' + MediumPart(r.Param1()) + u',' + T(LangId(39799)) + u'(' +
                     Num(r.Param2()) + QStringLiteral("MB),") + T(LangId(39800)) + u'(' + Num(r.Param3()) +
                     QStringLiteral("MB)");
            return true;
        default:
            break;
    }
    // The remaining codes are judged by their raw value. 17 and 67 lie 50 apart but are no pair
    // for AlarmEndCodeOf, so each has its own text and a fixed flag.
    switch (code) {
        case 17:
            SetTextAndFlag(result, T(LangId(31016)), false);
            return true;
        case 67:
            SetTextAndFlag(result, T(LangId(31017)), true);
            return true;
        case 101:
        case 102:
        case 103:
        case 104:
        case 105:
        case 106:
        case 107:
        case 108:
        case 111:
        case 114:
        case 115:
        case 132:
            // These codes are known but get no text: returning true keeps the caller from putting
            // in the general name with the number.
            result.text.clear();
            result.ended = 0;
            return true;
        case 109:
            // 109 and 130 show the same pieces from different fields: the size is Param1 in 109
            // and Param2 in 130, the channel Param4 and Param1, the flag Param2 and Param3, the
            // text Text1 and Text2.
            SetTextAndFlag(result, RecordingName(r.SubType()), false);
            TwoPartRecordText(LangId(27032), r.Param2(), r.Param1(), r.Param4(), Text1Of(r), device, detail);
            return true;
        case 130:
            SetTextAndFlag(result, RecordingName(r.SubType2()), false);
            TwoPartRecordText(LangId(27064), r.Param3(), r.Param2(), r.Param1(), Text2Of(r), device, detail);
            return true;
        case 110:
            Format110(r, result, detail);
            return true;
        case alarmtype::kPlugin:
            Format113(r, result, detail);
            return true;
        case 116:
            Format116(r, result, detail);
            return true;
        case 161:
            SetTextAndFlag(result, T(LangId(31156)), false);
            return true;
        default:
            return false;
    }
}

}  // namespace

void AlarmTextResult::SetText(const QString& value) {
    text = value;
    if (text.size() > kMaxTextChars) {
        // The limit counts UTF-16 units. If the last unit kept were the first half of a surrogate
        // pair, its second half would be cut off and leave a broken character, so the cut moves
        // one unit forward.
        qsizetype cut = kMaxTextChars;
        if (text[cut - 1].isHighSurrogate()) --cut;
        text.truncate(cut);
    }
}

void FormatAlarmText(const VehiAlarmRecord& record, AlarmTextResult& result, QString& detail, const CDevBase& device) {
    // The two formatters know different codes: 35 to 38 have names in the GPS one only, while 1 is
    // named in the video one and gets the general name in the other.
    if (device.IsGpsProtocol())
        FormatGpsAlarmText(record, result, detail);
    else
        FormatVideoAlarmText(record, result, detail, device);
}

void FormatVideoAlarmText(const VehiAlarmRecord& record, AlarmTextResult& result, QString& detail,
                          const CDevBase& device) {
    const int code = record.AlarmType();
    bool assembledHere = false;
    // The range is tested first, so a code outside it never reaches FormatVideoCode and is treated
    // like an unlisted one: general name, not ended, detail untouched.
    const bool listed = code >= 1 && code <= alarmtype::kLastVideoCode &&
                        FormatVideoCode(record, code, result, detail, device, assembledHere);
    if (!listed) {
        SetTextAndFlag(result, Generic(code), false);
        assembledHere = true;
    }
    // The bytes made by toUtf8 live until the end of the full expression, so the pointer holds
    // throughout the trace call.
    if (assembledHere)
        DebugTrace("FormatMDVRAlarm2String[2-Type;%d-StrType:%s]", code, result.text.toUtf8().constData());
    else
        DebugTrace("FormatMDVRAlarm2String[1-Type;%d-StrType:%s]", code, "");
}

void FormatGpsAlarmText(const VehiAlarmRecord& record, AlarmTextResult& result, QString& detail) {
    const int code = record.AlarmType();
    // No branch below sets the flag again, not even for the end codes 77 to 84, where only the end
    // word in the text tells the end.
    result.ended = 0;
    switch (code) {
        case 17:
        case 67:
            result.SetText(code == 17 ? T(LangId(31016)) : T(LangId(31017)));
            detail = Text1Of(record);
            return;
        case 35:
        case 36:
        case 37:
        case 38: {
            static constexpr std::array<uint32_t, 4> kNames{LangId(31037), LangId(31038), LangId(31039), LangId(31040)};
            result.SetText(T(kNames[static_cast<size_t>(code - 35)]));
            detail = Text1Of(record);
            return;
        }
        case 121:
        case 122:
        case 123: {
            static constexpr std::array<uint32_t, 3> kNames{LangId(31123), LangId(31124), LangId(31122)};
            result.SetText(T(kNames[static_cast<size_t>(code - 121)]));
            detail = Text1Of(record);
            return;
        }
        default:
            break;
    }
    // Only the area alarms, 27 to 34 and their ends 77 to 84, go on from here; other codes get the
    // general name and keep the caller's detail.
    const bool area = (code >= 27 && code <= 34) || (code >= 77 && code <= 84);
    if (!area) {
        result.SetText(Generic(code));
        return;
    }
    const QString name = FormatAreaAlarmName(record);
    // For these codes the name is empty only when both looked-up texts are; the general name
    // without a number then stands in, with Text1 as the detail.
    if (name.isEmpty()) {
        result.SetText(T(LangId(31001)));
        detail = Text1Of(record);
        return;
    }
    result.SetText(name);
    // Brings an end code back to its start, so that 80 is treated as 30 and gets the same speed
    // detail.
    const int start = code <= 34 ? code : code - 50;
    if (start >= 29 && start <= 32)
        FormatAreaSpeedText(record, detail);
    else
        detail = MapObjectName(record.Param1());
}

QString FormatAreaAlarmName(const VehiAlarmRecord& record) {
    const int code = record.AlarmType();
    static constexpr std::array<uint32_t, 8> kNames{LangId(31027), LangId(31028), LangId(31029), LangId(31030),
                                                    LangId(31031), LangId(31032), LangId(31033), LangId(31034)};
    // Both ranges share one table: 28 and 78 take entry 1 and differ only in the word added.
    if (code >= 27 && code <= 34) return T(kNames[static_cast<size_t>(code - 27)]) + StartWord();
    if (code >= 77 && code <= 84) return T(kNames[static_cast<size_t>(code - 77)]) + EndWord();
    return {};
}

void FormatAreaSpeedText(const VehiAlarmRecord& record, QString& detail) {
    // The low 14 bits hold the speed in tenths of km/h and the two bits above them are masked out:
    // 0x4325 leaves 0x0325, which is 805, so 80.5 km/h.
    const double gpsSpeed = static_cast<double>(record.Gps().speedWord & 0x3FFFu) / 10.0;
    QString speeds;
    // With an unknown speed unit nothing is written, not even the name of the map object.
    if (!SpeedList({{LangId(31110), gpsSpeed},
                    {LangId(31111), record.Param2() / 10.0},
                    {LangId(31112), record.Param3() / 10.0}},
                   speeds))
        return;
    detail = MapObjectName(record.Param1()) + u' ' + speeds;
}

QString FormatDurationText(int seconds) {
    if (seconds <= 0) return {};
    QString out;
    // Parts that are 0 are skipped and the others are not padded: 3725 gives 1:2:5, and 3605 gives
    // 1:5.
    for (const int part : {seconds / 3600, seconds % 3600 / 60, seconds % 60}) {
        if (part <= 0) continue;
        if (!out.isEmpty()) out += u':';
        out += QString::number(part);
    }
    return out;
}

void FormatSharedDetail(const VehiAlarmRecord& record, QString& detail) {
    const QString kind = T(LangId(84120));
    // Value 0 shows the kind alone, 1 to 3 put Param2 in front of it, and 4 does so under another
    // label. For other values the detail stays as it was, and alarms 211 and 212 may then append
    // to that.
    switch (record.Param1()) {
        case 0:
            detail = kind + u'(' + T(LangId(84123)) + u')';
            return;
        case 1:
        case 2:
        case 3: {
            static constexpr std::array<uint32_t, 3> kDetails{LangId(84124), LangId(84125), LangId(84126)};
            detail = T(LangId(84121)) + u'(' + Num(record.Param2()) + QStringLiteral("),") + kind + u'(' +
                     T(kDetails[static_cast<size_t>(record.Param1() - 1)]) + u')';
            return;
        }
        case 4:
            detail = T(LangId(84122)) + u'(' + Num(record.Param2()) + QStringLiteral("),") + kind + u'(' +
                     T(LangId(84127)) + u')';
            return;
        default:
            return;
    }
}

void TakeListPart(QString& label, QString& rest) {
    // The label comes back with its part in brackets and rest loses that part: "A" with "5;6"
    // gives "A(5)" and leaves "6". The last part has no semicolon and is not removed, so a further
    // call would use it again.
    const qsizetype at = rest.indexOf(u';');
    if (at < 0) {
        label += u'(' + rest + u')';
        return;
    }
    label += u'(' + rest.left(at) + u')';
    rest = rest.mid(at + 1);
}

}  // namespace model

/*
 * Turns the status words of a GPS record into display text for a device. Most helpers append to
 * comma-joined lists passed by reference, one for normal states, one for alarms and one for extra
 * IO and channel names, so the order of the calls is the order of the items the user reads.
 * GetVehicleStatusTexts chooses the helpers by the device's protocol. FormatStatusTip chooses
 * among three HTML tips, and the video tip calls GetVehicleStatusTexts again for its state and
 * alarm lines. Label and state wording is looked up by language id, while device-supplied values
 * are escaped before they enter a tip.
 */
#include "model/StatusText.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "FleetTextUtil.h"
#include "model/AlarmRecord.h"
#include "model/DevBase.h"
#include "model/DevDvs.h"
#include "model/DevMDVR.h"
#include "model/FleetTextEnv.h"
#include "model/GpsText.h"
#include "model/SvrVersion.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace model {

namespace {

constexpr int kTemperatureValues = 4;  // the GPS block holds four
constexpr int kLongStateSeconds = 180;

bool Bit(uint32_t word, int bit) {
    return ((word >> bit) & 1u) != 0;
}

// An empty item would still add its comma, so callers whose item may be empty test it first.
void AppendItem(QString& list, const QString& item) {
    if (!list.isEmpty()) list += u',';
    list += item;
}

QString Esc(const QString& text) {
    return text.toHtmlEscaped();
}

QString Red(const QString& text) {
    return QStringLiteral("<font color=#ff0000>") + text + QStringLiteral("</font>");
}

int SensorCount(const CDevBase& device) {
    const DevListDevice record = device.GetDevInfo();
    int count = 0;
    if (device.IsType1())
        count = record.U8(dev::kSensorCount);
    else if (device.IsDvs())
        count = record.U8(dev::kDvsSensorCount);
    // The count indexes the temperatures array, so a device that reports 9 sensors is cut to 4.
    // Devices of neither kind have 0.
    return std::min(count, kTemperatureValues);
}

// Texts A and B of a device: record bytes 808/824 of a DAVU-class device, 788/804 of a DVS.
void DeviceTextsAB(const CDevBase& device, QString& a, QString& b) {
    // When the device is of neither class, both outputs keep what the caller put in them.
    if (const auto* dvs = dynamic_cast<const CDevDvs*>(&device)) {
        a = dvs->GetDvsTextA();
        b = dvs->GetDvsTextB();
    } else if (const auto* mdvr = dynamic_cast<const CDevMDVR*>(&device)) {
        a = mdvr->GetTextF();
        b = mdvr->GetTextG();
    }
}

QString TextAWithB(const CDevBase& device) {
    QString a;
    QString b;
    DeviceTextsAB(device, a, b);
    // B is shown only as an addition to A: "x" and "y" give "x(y)", and without A the result is
    // empty.
    if (a.isEmpty()) return {};
    QString out = a;
    if (!b.isEmpty()) out += u'(' + b + u')';
    return out;
}

// Step 1: no position.
void AddNoPositionItem(const GpsRecord& gps, QString& normal, QString& alarm) {
    // The bit is set when there is a position, so the item is added when it is clear.
    if (!Bit(gps.status1, 0)) AddStatusItem(alarmtype::kNoPosition, normal, alarm, T(LangId(63008)), false);
}

// Step 5: status-1 bits 10-12.
void AddBits10Item(const GpsRecord& gps, QString& normal) {
    static constexpr std::array<uint32_t, 7> kTexts{LangId(63032), LangId(63017), LangId(63018), LangId(63019),
                                                    LangId(63020), LangId(63015), LangId(63026)};
    // The three bits form a number, not three flags. With status1 = 0xC00 the value is 3 and picks
    // kTexts[2], id 63018; 0 adds nothing, which also keeps the index from going below zero.
    const uint32_t value = (gps.status1 >> 10) & 7u;
    if (value != 0) AppendItem(normal, T(kTexts[value - 1]));
}

// Step 6: status-2 bits 0-7.
QString Status2LowTexts(const GpsRecord& gps) {
    QString out;
    // Bits 0-1, 2-5 and 6-7 are three groups that give at most one text each, the lowest set bit
    // winning. For 0x0B (bits 0, 1 and 3) the result is 31035 and 31031; bit 1 is hidden by bit 0.
    const uint32_t s2 = gps.status2;
    if (Bit(s2, 0))
        AppendItem(out, T(LangId(31035)));
    else if (Bit(s2, 1))
        AppendItem(out, T(LangId(31036)));
    if (Bit(s2, 2))
        AppendItem(out, T(LangId(31029)));
    else if (Bit(s2, 3))
        AppendItem(out, T(LangId(31031)));
    else if (Bit(s2, 4))
        AppendItem(out, T(LangId(31030)));
    else if (Bit(s2, 5))
        AppendItem(out, T(LangId(31032)));
    if (Bit(s2, 6))
        AppendItem(out, T(LangId(31033)));
    else if (Bit(s2, 7))
        AppendItem(out, T(LangId(31034)));
    return out;
}

void AddStatus2LowItems(const GpsRecord& gps, QString& alarm) {
    const QString items = Status2LowTexts(gps);
    if (!items.isEmpty()) AppendItem(alarm, items);
}

// Step 7: status-2 bits 8-11.
void AddStatus2HighItems(const GpsRecord& gps, QString& alarm) {
    const uint32_t s2 = gps.status2;
    // Here the higher bit of each pair wins, the reverse of the low byte: with bits 8 and 9 both
    // set only 31042 appears.
    if (Bit(s2, 9))
        AppendItem(alarm, T(LangId(31042)));
    else if (Bit(s2, 8))
        AppendItem(alarm, T(LangId(31041)));
    if (Bit(s2, 11))
        AppendItem(alarm, T(LangId(31044)));
    else if (Bit(s2, 10))
        AppendItem(alarm, T(LangId(31043)));
}

// Status-3 bits 28-29 of GPS-protocol devices.
QString Status3ModeText(const GpsRecord& gps) {
    // Values 0 and 3 share the default text, so the result always has a mode to show.
    switch ((gps.status3 >> 28) & 3u) {
        case 1:
            return T(LangId(70220));
        case 2:
            return T(LangId(70221));
        default:
            return T(LangId(70219));
    }
}

QString TemperatureItem(const GpsRecord& gps, const CDevBase& device) {
    QString item;
    // Readings are stored in tenths, so 253 is printed as "25.3". The count from SensorCount keeps
    // the index within the array.
    for (int i = 0; i < SensorCount(device); ++i)
        item += device.GetSensorName(i) + u':' +
                QString::asprintf("%0.1f", gps.temperatures[static_cast<size_t>(i)] / 10.0) + u' ';
    return item;
}

// Step 8: the temperatures as one item.
void AddTemperatureItem(const GpsRecord& gps, const CDevBase& device, QString& normal) {
    const QString item = TemperatureItem(gps, device);
    if (!item.isEmpty()) AppendItem(normal, item);
}

// Step 9: IO and channel lists over the vehicle's devices.
void AddExtraLists(const GpsRecord& gps, const CVehicleBase& vehicle, QString& extra) {
    // The words of all the vehicle's devices are OR-ed into the given record's, so an input or
    // channel that is on at any one device counts as on for the vehicle.
    uint32_t s1 = gps.status1;
    uint32_t s3 = gps.status3;
    for (const DevicePtr& device : vehicle.CopyDevices()) {
        const GpsRecord own = device->GetStatus().Gps();
        s1 |= own.status1;
        s3 |= own.status3;
    }
    QString ios;
    const int ioCount = vehicle.GetIoCount();
    for (int i = 0; i < ioCount && i < 16; ++i) {
        // Inputs 0-7 sit in status-1 bits 20-27 and inputs 8-15 in status-3 bits 20-27. Input 9,
        // for example, is bit 9 + 12 = 21 of status 3. The loop stops at 16 however many inputs
        // the vehicle names.
        const bool on = i < 8 ? Bit(s1, i + 20) : Bit(s3, i + 12);
        if (!on) continue;
        if (!ios.isEmpty()) ios += u',';
        ios += vehicle.GetIoName(i);
    }
    if (!ios.isEmpty()) {
        AppendSeparator(extra, QStringLiteral(","));
        extra += T(LangId(31077)) + u':' + ios;
    }
    // Each channel block is eight bits wide, 0-7 and 8-15 of status 3. A ninth channel would read
    // into the next block, hence the limit.
    const int channels = std::min(vehicle.GetChannelCount(), 8);
    const auto channelBlock = [&](int firstBit, uint32_t labelId) {
        QString names;
        for (int i = 0; i < channels; ++i) {
            if (!Bit(s3, firstBit + i)) continue;
            if (!names.isEmpty()) names += u',';
            names += vehicle.GetChannelName(i);
        }
        if (names.isEmpty()) return;
        AppendSeparator(extra, QStringLiteral(","));
        extra += T(labelId) + u':' + names;
    };
    channelBlock(0, LangId(39814));
    channelBlock(8, LangId(39816));
}

void VideoDeviceTexts(const GpsRecord& gps, const CDevBase& device, QString& normal, QString& alarm, QString& extra,
                      bool withTemperatures) {
    AddNoPositionItem(gps, normal, alarm);
    if (device.IsType1()) {
        AddBit1Item(gps, device, normal, alarm);
        AddDurationItem(gps, normal, alarm);
    }
    static constexpr std::array<std::pair<int, uint32_t>, 5> kBits{
        {{2, LangId(63001)}, {3, LangId(63002)}, {4, LangId(63000)}, {5, LangId(63003)}, {6, LangId(63004)}}};
    for (const auto& [bit, id] : kBits)
        if (Bit(gps.status1, bit)) AppendItem(normal, T(id));
    // Without a vehicle the disk items and the IO and channel lists are left out; the rest comes
    // from the record and the device alone.
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevId(device.GetId());
    if (vehicle) {
        // AddDiskItems needs somewhere to report a fault; only its texts are used here.
        bool fault = false;
        for (const DevicePtr& d : vehicle->CopyDevices())
            AddDiskItems(d->GetStatus().Gps().status1, d->GetKindDetail2(), normal, alarm, fault);
    }
    AddBits10Item(gps, normal);
    AddStatus2LowItems(gps, alarm);
    AddStatus2HighItems(gps, alarm);
    // Callers that print the temperatures in a place of their own pass false, so that the readings
    // do not appear twice.
    if (device.IsType1() && withTemperatures) AddTemperatureItem(gps, device, normal);
    if (vehicle) AddExtraLists(gps, *vehicle, extra);
    if (!ClientBit(0)) {
        const QString pair = StatePairItem(&device);
        if (!pair.isEmpty()) AppendItem(alarm, pair);
    }
}

void GpsDeviceTexts(const GpsRecord& gps, const CDevBase& device, QString& normal, QString& alarm) {
    AddNoPositionItem(gps, normal, alarm);
    AddStatus2HighItems(gps, alarm);
    const QString pair = StatePairItem(&device);
    if (!pair.isEmpty()) AppendItem(alarm, pair);
    // Unlike the other items this one is added every time, as the mode text has a default.
    AppendItem(normal, Status3ModeText(gps));
    AddStatus2LowItems(gps, alarm);
}

QString VideoTip(const GpsRecord& gps, const CDevBase& device, bool useLiveAddress, float distanceKm,
                 bool plainMileage) {
    QString tip;
    AppendTipLine(tip, T(LangId(16112)), FormatDateTimeText(GpsTimeToSystemTime(gps)));
    if (gps.mileage != 0) {
        QString mileage = FormatRecordMileage(gps);
        // With a live address the travelled distance goes in front of the recorded mileage, as
        // "distance/mileage", unless the caller asks for the plain figure.
        if (useLiveAddress && !plainMileage)
            mileage = FormatDistance(static_cast<double>(distanceKm), false) + u'/' + mileage;
        AppendTipLine(tip, T(LangId(39631)), mileage);
    }
    AppendTipLine(tip, T(LangId(20007)), FormatSpeedAndDirection(gps));
    // The bits of the speed word from 14 up hold a separate value and are shifted down before they
    // are formatted.
    if (device.HasFeatureBit7()) AppendTipLine(tip, T(LangId(39665)), FormatHundredthsText(gps.speedWord >> 14));
    const QString textE = device.GetTextE();
    if (!textE.isEmpty()) AppendTipLine(tip, T(LangId(39789)), Esc(textE));
    const QString ab = TextAWithB(device);
    if (!ab.isEmpty()) AppendTipLine(tip, T(LangId(26019)), Esc(ab));

    // The address is looked up live or taken from the vehicle, depending on the caller. If that
    // yields nothing, the position text takes its place.
    QString address;
    if (useLiveAddress) {
        address = LiveAddress(gps.longitude, gps.latitude);
    } else if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevId(device.GetId())) {
        address = vehicle->GetAddress();
    }
    if (address.isEmpty()) address = GetPositionText(gps);
    AppendTipLine(tip, T(LangId(27109)), Esc(address));

    QString normal;
    QString alarm;
    QString extra;
    GetVehicleStatusTexts(gps, &device, normal, alarm, extra, false);
    // The lists are escaped here, before BreakLongList puts its tag in; escaping afterwards would
    // show the tag as text.
    QString state = u'(' + (device.IsOnline() != 0 ? T(LangId(20012)) : T(LangId(19994))) + u')' + Esc(normal);
    AppendWithSeparator(state, Esc(extra), QStringLiteral(","));
    // With client bit 14 one of two texts is added in either case, chosen by status-2 bit 19.
    if (ClientBit(14))
        AppendWithSeparator(state, Bit(gps.status2, 19) ? T(LangId(20087)) : T(LangId(20086)), QStringLiteral(","));
    AppendTipLine(tip, T(LangId(27035)), BreakLongList(state));

    const int sensors = SensorCount(device);
    if (sensors > 0) {
        QString line;
        for (int i = 0; i < sensors; ++i) {
            // The first sensor's name is the label of the whole line, so only the later readings
            // carry their names inside it.
            if (i >= 1) line += Esc(device.GetSensorName(i)) + u':';
            line += QString::asprintf("%0.1f", gps.temperatures[static_cast<size_t>(i)] / 10.0) + QChar(0x2103) +
                    QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
        }
        AppendTipLine(tip, Esc(device.GetSensorName(0)), line);
    }
    // Bits 12-13 of the heading word give a network type from 0 to 3; a type without a text gets
    // no line.
    const QString net = NetworkTypeText(static_cast<int>((gps.headingWord >> 12) & 3u));
    if (!net.isEmpty()) AppendTipLine(tip, T(LangId(27112)), net);
    // Order matters: escape first, then insert the line break, then wrap the result in the colour
    // tag.
    if (!alarm.isEmpty()) AppendTipLine(tip, T(LangId(26018)), Red(BreakLongList(Esc(alarm))));
    if (!ClientBit(0)) {
        const QString pair = StatePairItem(&device);
        if (!pair.isEmpty()) AppendTipLine(tip, T(LangId(10084)), Red(BreakLongList(Esc(pair))));
    }
    return tip;
}

QString DvsTip(const GpsRecord& gps, const CDevBase& device) {
    QString a;
    QString b;
    // A and B get a line each here, even when empty, unlike the joined form in the video tip.
    DeviceTextsAB(device, a, b);
    QString tip;
    AppendTipLine(tip, T(LangId(16112)), FormatDateTimeText(GpsTimeToSystemTime(gps)));
    AppendTipLine(tip, T(LangId(35102)), Esc(a));
    AppendTipLine(tip, T(LangId(39791)), Esc(b));
    AppendTipLine(tip, T(LangId(27109)), Esc(device.GetAddress()));
    AppendTipLine(tip, T(LangId(39793)), Esc(device.GetLongText()));
    return tip;
}

QString GpsTip(const GpsRecord& gps, const CDevBase& device, bool useLiveAddress) {
    QString tip;
    AppendTipLine(tip, T(LangId(16112)), FormatDateTimeText(GpsTimeToSystemTime(gps)));
    // Either choice may be empty, and then the position text stands in, so that the line still
    // shows where the device is.
    QString address = useLiveAddress ? GetPositionText(gps) : device.GetAddress();
    if (address.isEmpty()) address = GetPositionText(gps);
    AppendTipLine(tip, T(LangId(27109)), Esc(address));
    AppendTipLine(tip, T(LangId(70222)), Status3ModeText(gps));
    const QString alarms = Status2LowTexts(gps);
    // The alarm line appears only when at least one low status-2 bit is set; the mode line above
    // it is there in every case.
    if (!alarms.isEmpty()) AppendTipLine(tip, T(LangId(26018)), alarms);
    // Terminal texts: modes 20062/20063 and switches 20061/20060 are the device's own getters' words.
    AppendTipLine(tip, T(LangId(20050)), device.GetTerminalMode());
    AppendTipLine(tip, T(LangId(20051)), Esc(device.GetTerminalTextA()));
    AppendTipLine(tip, T(LangId(20052)), Esc(device.GetTerminalTextB()));
    AppendTipLine(tip, T(LangId(20053)), device.GetTerminalSwitch());
    AppendTipLine(tip, T(LangId(20055)), QString());
    AppendTipLine(tip, T(LangId(39791)), Esc(device.GetShortText()));
    AppendTipLine(tip, T(LangId(20056)), Esc(device.GetTerminalTextD()));
    AppendTipLine(tip, T(LangId(39793)), Esc(device.GetLongText()));
    return tip;
}

}  // namespace

// Nothing is added to an empty text, nor after a text that already ends in the same one-character
// separator: "a," stays "a,". Longer separators are not checked for and are added again.
void AppendSeparator(QString& text, const QString& separator) {
    if (text.isEmpty()) return;
    if (separator.size() == 1 && text.endsWith(separator[0])) return;
    text += separator;
}

void AppendWithSeparator(QString& text, const QString& item, const QString& separator) {
    // Returning before the separator is added keeps an empty item from leaving a dangling comma.
    if (item.isEmpty()) return;
    AppendSeparator(text, separator);
    text += item;
}

// Label and value go in as HTML, unchanged, so text that comes from a device has to be escaped by
// the caller.
void AppendTipLine(QString& tip, const QString& label, const QString& value) {
    tip += QStringLiteral("<span class =\"b\">") + label + QStringLiteral(":</span>") + value + QStringLiteral("<br/>");
}

QString BreakLongList(const QString& text) {
    // Only one break is inserted, after the first comma at index 26 or later. With commas at 10
    // and 30 the break goes in at index 31; without a comma that far on, the text is returned as
    // it is.
    const qsizetype at = text.indexOf(u',', 26);
    if (at < 0) return text;
    QString out = text;
    out.insert(at + 1, QStringLiteral("<br/>"));
    return out;
}

void AddStatusItem(int alarmType, QString& normal, QString& alarm, const QString& item, bool forceNormal) {
    // An alarm type that is shielded does not lose its text, it is listed among the normal states
    // instead. forceNormal does the same for a single call.
    AppendItem(forceNormal || IsAlarmShielded(alarmType) ? normal : alarm, item);
}

// The fleet counts evaluate a vehicle's alarm text again only when what it reads of a status changes: an alarm item
// that reads another field of the GPS block belongs in kVehicleStatusFollowed or kDeviceStatusFollowed.
void GetVehicleStatusTexts(const GpsRecord& gps, const CDevBase* device, QString& normal, QString& alarm,
                           QString& extra, bool withTemperatures) {
    // With no device the three texts stay as the caller passed them.
    if (!device) return;
    // Client bit 11 overrides the device's own kind: every device is then described by the
    // GPS-device texts, and the extra list stays untouched.
    if (ClientBit(11)) {
        GpsDeviceTexts(gps, *device, normal, alarm);
        return;
    }
    if (device->IsType1() || device->IsVideoProtocol())
        VideoDeviceTexts(gps, *device, normal, alarm, extra, withTemperatures);
    else if (device->IsGpsProtocol())
        GpsDeviceTexts(gps, *device, normal, alarm);
}

QString FormatStatusTip(const GpsRecord& gps, const CDevBase& device, bool useLiveAddress, float distanceKm,
                        bool plainMileage) {
    // The DVS tip, else the GPS-device tip, replace the video-device tip (with client bit 11 a type-1 device
    // speaks the GPS-device protocol and gets the GPS-device tip).
    if (device.IsDvs()) return DvsTip(gps, device);
    if (device.IsGpsProtocol()) return GpsTip(gps, device, useLiveAddress);
    if (device.IsType1() || device.IsVideoProtocol())
        return VideoTip(gps, device, useLiveAddress, distanceKm, plainMileage);
    return {};
}

QString FormatDeviceStateText(const CDevBase& device) {
    QString normal, alarm, extra;
    GetVehicleStatusTexts(device.GetStatus().Gps(), &device, normal, alarm, extra, false);
    // Alarms follow the normal states in one list; the extra texts are not part of this summary.
    AppendWithSeparator(normal, alarm, QStringLiteral(","));
    return normal;
}

QString FormatDeviceExtraTip(const CDevBase& device, const GpsRecord& gps) {
    // Other kinds of device have no extra tip. The result is plain text, so nothing in it is
    // escaped.
    if (!device.IsType1() && !device.IsVideoProtocol()) return {};
    QString out;
    const QString w = TextAWithB(device);
    if (!w.isEmpty()) out = T(LangId(26019)) + u':' + w;
    if (device.HasFeatureBit7()) {
        if (!out.isEmpty()) out += u',';
        out += T(LangId(39665)) + u':' + FormatHundredthsText(gps.speedWord >> 14);
    }
    return out;
}

int GetStatusIconKind(const GpsRecord& gps, bool forced) {
    if (forced) return 3;
    // Needs both bits and a duration strictly above the limit: 180 seconds still gives 1, 181
    // gives 4.
    if (Bit(gps.status1, 1) && Bit(gps.status1, 13) && gps.stateDuration > kLongStateSeconds) return 4;
    return 1;
}

bool IsStatusBit7Set(const GpsRecord& gps) {
    return Bit(gps.status1, 7);
}

bool IsPositionUsable(const GpsRecord& gps) {
    return IsGpsValid(gps) && !HasInvalidPositionFlag(gps);
}

// Returns 1 when the bit is set and 0 when it is clear; only the clear state can reach the alarm
// list.
int AddBit7Item(const GpsRecord& gps, QString& normal, QString& alarm) {
    if (Bit(gps.status1, 7)) {
        normal += T(LangId(63010));
        return 1;
    }
    AddStatusItem(alarmtype::kStatusBit7, normal, alarm, T(LangId(63011)), false);
    return 0;
}

// The alarm list is part of the signature but is not used: both states of bit 1 are normal ones.
void AddBit1Item(const GpsRecord& gps, const CDevBase& device, QString& normal, QString&) {
    if (!device.IsType1()) return;
    if (Bit(gps.status1, 1))
        AppendItem(normal,
                   Bit(gps.status1, 13) && gps.stateDuration > kLongStateSeconds ? T(LangId(19992)) : T(LangId(62006)));
    else
        AppendItem(normal, T(LangId(62007)));
}

// The three bits are tried in the order 13, 14, 16 and only the first one set gives an item. Only
// bit 13 carries a duration, and that item is always a normal one.
void AddDurationItem(const GpsRecord& gps, QString& normal, QString& alarm) {
    if (!IsGpsValid(gps)) return;
    if (Bit(gps.status1, 13)) {
        const int d = gps.stateDuration;
        // A duration of 3725 gives 1, 2 and 5 for the hour format, and 125 gives 2 and 5 for the
        // minute format. For 0 no format applies and the state text stands alone.
        const int h = d / 3600;
        const int m = d % 3600 / 60;
        const int s = d % 60;
        QString duration;
        if (h >= 1)
            duration = FormatNumbers(T(LangId(63021)), {h, m, s});
        else if (m > 0)
            duration = FormatNumbers(T(LangId(63022)), {m, s});
        else if (s > 0)
            duration = FormatNumbers(T(LangId(63023)), {s});
        AppendItem(normal, T(LangId(63024)) + duration);
    } else if (Bit(gps.status1, 14)) {
        AddStatusItem(alarmtype::kDurationState, normal, alarm, T(LangId(63025)), false);
    } else if (Bit(gps.status1, 16)) {
        AddStatusItem(alarmtype::kDurationState, normal, alarm, T(LangId(63035)), false);
    }
}

// The fault flag is only ever raised, not cleared, so callers can pass the same flag for all
// devices of a vehicle and learn whether any has a fault. It must start as false.
void AddDiskItems(uint32_t status1, int diskKind, QString& normal, QString& alarm, bool& fault) {
    // Bit 31 suppresses all disk items and leaves the flag alone.
    if (Bit(status1, 31)) return;
    const int k = diskKind;
    QString prefix = k == 2 ? T(LangId(63028)) : k == 3 ? T(LangId(63034)) : T(LangId(63033));
    // With bit 28 clear the device reports one disk, in bits 8-9: 0 and 2 are faults, 1 is the
    // good state and 3 adds nothing.
    if (!Bit(status1, 28)) {
        switch ((status1 >> 8) & 3u) {
            case 0:
                fault = true;
                AddStatusItem(alarmtype::kFirstDisk, normal, alarm, prefix + T(LangId(63029)), false);
                break;
            case 1:
                AppendItem(normal, prefix + T(LangId(63030)));
                break;
            case 2:
                fault = true;
                AddStatusItem(alarmtype::kFirstDisk, normal, alarm, prefix + T(LangId(63031)), false);
                break;
            default:
                break;
        }
        return;
    }
    // With two disks the second state is in bits 29-30. For status1 = 0x10000100 the first state
    // is 1 and the second 0.
    const uint32_t state1 = (status1 >> 8) & 3u;
    const uint32_t state2 = (status1 >> 29) & 3u;
    bool ok1 = state1 == 1;
    bool ok2 = state2 == 1;
    // In this mode one good disk is enough: both are marked ok, which keeps the bad one's text in
    // the normal list and raises no fault. Otherwise both must be good. States 1 and 0 are thus a
    // fault only when the setting is 0 and the kind is not 2.
    if (DiskSetting() != 0 || k == 2) {
        if (ok1 || ok2)
            ok1 = ok2 = true;
        else
            fault = true;
    } else if (!(ok1 && ok2)) {
        fault = true;
    }
    const auto stateText = [](uint32_t state) { return state == 0 ? T(LangId(63029)) : T(LangId(63031)); };
    // Two disks of the same kind are told apart by the digits 1 and 2. Kind 2 has no digits, as
    // its second disk gets a prefix of its own below.
    const QString first = prefix + (k == 2 ? QString() : QStringLiteral("1"));
    if (state1 == 0 || state1 == 2)
        AddStatusItem(alarmtype::kFirstDisk, normal, alarm, first + stateText(state1), ok1);
    else
        AppendItem(normal, first + T(LangId(63030)));
    if (k == 2) prefix = T(LangId(63033));
    const QString second = prefix + (k == 2 ? QString() : QStringLiteral("2"));
    if (state2 == 0 || state2 == 2)
        AddStatusItem(alarmtype::kSecondDisk, normal, alarm, second + stateText(state2), ok2);
    else if (state2 == 1)
        AppendItem(normal, second + T(LangId(63030)));
}

void AddDiskAndBits10Items(const GpsRecord& gps, const CVehicleBase& vehicle, QString& normal, QString& alarm) {
    bool fault = false;
    for (const DevicePtr& d : vehicle.CopyDevices())
        AddDiskItems(d->GetStatus().Gps().status1, d->GetKindDetail2(), normal, alarm, fault);
    AddBits10Item(gps, normal);
}

bool HasDiskFault(const CVehicleBase& vehicle, QString& alarm) {
    // The normal texts are thrown away, while disk alarms are still added to the caller's list. A
    // shielded disk alarm also counts as a fault, because the flag is raised before the text is
    // routed.
    QString scratch;
    bool fault = false;
    for (const DevicePtr& d : vehicle.CopyDevices())
        AddDiskItems(d->GetStatus().Gps().status1, d->GetKindDetail2(), scratch, alarm, fault);
    return fault;
}

QString StatePairItem(const CDevBase* device) {
    if (!device || g_SvrVersion.IsVersion2()) return {};
    int32_t kind = 0;
    int32_t value = 0;
    device->GetStatePair(kind, value);
    // Only the size is shown, so -3 reads "3". Widening to 64 bits first lets the smallest 32-bit
    // value be negated without overflow.
    const QString number = QString::number(std::llabs(static_cast<long long>(value)));
    // The state word, the days, the unit: the same text the state statistics show for the pair.
    if (kind == 256) return T(LangId(10082)) + number + T(LangId(68029));
    if (kind == 16) return T(LangId(10085)) + number + T(LangId(68029));
    return {};
}

// Fills the integer places of a format that comes from the language texts, taking the values in
// order. "%02d:%02d" with 5 and 7 gives "05:07". Anything that is not a %d conversion, or has no
// value left, is copied as it stands, so a faulty translation cannot read arguments that were
// never passed.
QString FormatNumbers(const QString& format, std::initializer_list<int> values) {
    QString out;
    auto next = values.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        // %[-+ 0]*[width]d
        qsizetype j = i + 1;
        // All four flags are stepped over, but only "0" and "-" affect the result.
        bool zero = false;
        bool left = false;
        while (j < format.size() && QStringView(u"-+ 0").contains(format[j])) {
            zero = zero || format[j] == u'0';
            left = left || format[j] == u'-';
            ++j;
        }
        // Digits stop being taken once the width reaches 100, so it cannot exceed 999 or overflow.
        int width = 0;
        while (j < format.size() && format[j].isDigit() && width < 100) width = width * 10 + format[j++].digitValue();
        if (j < format.size() && format[j] == u'd' && next != values.end()) {
            QString number = QString::number(*next++);
            if (number.size() < width) {
                // Left alignment overrides zero fill, as in printf. A zero-filled negative number
                // keeps its sign in front: -5 at width 4 becomes "-005".
                const QChar fill = zero && !left ? u'0' : u' ';
                if (left)
                    number = number.leftJustified(width, u' ');
                else if (fill == u'0' && number.startsWith(u'-'))
                    number = u'-' + number.mid(1).rightJustified(width - 1, u'0');
                else
                    number = number.rightJustified(width, fill);
            }
            out += number;
            // j stands on the "d", and the loop's own increment steps past it.
            i = j;
            continue;
        }
        out += c;  // not a number conversion: literal
    }
    return out;
}

void AppendTemperatureTexts(const GpsRecord& gps, const CDevBase& device, QString& text) {
    AppendWithSeparator(text, TemperatureItem(gps, device), QStringLiteral(","));
}

int GetGpsStatusKind(const GpsRecord& gps, bool hasAlarmText) {
    constexpr uint32_t kRunningAndParked = (1u << 1) | (1u << 13);
    constexpr int32_t kParkedLongSeconds = 180;
    // An alarm text outranks the long-parked state. The remaining rule is the same as in
    // GetStatusIconKind.
    if (hasAlarmText) return 3;
    if ((gps.status1 & kRunningAndParked) == kRunningAndParked && gps.stateDuration > kParkedLongSeconds) return 4;
    return 1;
}

}  // namespace model

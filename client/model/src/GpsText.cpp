/*
 * Turns GPS records, times, codes and file details into display text, with a few helpers for
 * splitting text and making folders. The record formatters first test the status bits and fall
 * back to an empty or a "no position" text, then pass the unpacked value to a plain formatter.
 * Speeds and distances follow the unit setting read on each call, and language texts are looked up
 * by id. The splitting helpers append to the caller's list without clearing it.
 */
#include "model/GpsText.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include "FleetTextUtil.h"
#include "model/DevBase.h"
#include "model/FleetTextEnv.h"
#include "model/ModelText.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/Paths.h"

namespace model {

namespace {

constexpr uint32_t kFixBit = 1u << 0;       // status word 1
constexpr uint32_t kInvalidBit = 1u << 18;  // status word 2
constexpr double kKmPerMile = 1.6093;
constexpr double kKmPerNauticalMile = 1.852;

// Request result codes and their language texts.
constexpr std::pair<int, uint32_t> kResultTexts[] = {
    {1, LangId(10526)},   {2, LangId(10527)},   {3, LangId(10528)},   {4, LangId(10529)},   {5, LangId(10531)},
    {6, LangId(10534)},   {7, LangId(10530)},   {21, LangId(10542)},  {22, LangId(10545)},  {23, LangId(10544)},
    {24, LangId(10554)},  {25, LangId(10555)},  {26, LangId(10556)},  {28, LangId(39925)},  {29, LangId(40002)},
    {30, LangId(40003)},  {31, LangId(40004)},  {32, LangId(40005)},  {33, LangId(40006)},  {34, LangId(40007)},
    {35, LangId(39926)},  {36, LangId(39927)},  {37, LangId(39928)},  {38, LangId(39929)},  {39, LangId(39930)},
    {40, LangId(10573)},  {41, LangId(10572)},  {61, LangId(10561)},  {62, LangId(10562)},  {63, LangId(10563)},
    {64, LangId(10564)},  {81, LangId(10541)},  {82, LangId(10114)},  {101, LangId(50007)}, {102, LangId(40008)},
    {103, LangId(40009)}, {104, LangId(40010)}, {105, LangId(40013)}, {106, LangId(10536)}, {107, LangId(40009)},
    {108, LangId(40009)}, {109, LangId(10537)}, {110, LangId(31061)},
};

// Indexed by DirectionSector, so the order must follow the sectors, 45 degrees apart starting from
// heading 0.
constexpr std::array<uint32_t, 8> kDirectionTexts{LangId(20077), LangId(20078), LangId(20079), LangId(20080),
                                                  LangId(20081), LangId(20082), LangId(20083), LangId(20084)};

// Category codes 1-12: the editor offers 11 and 12 as well.
constexpr std::array<uint32_t, 12> kMapObjectTypeTexts{LangId(69419), LangId(69420), LangId(69421), LangId(69422),
                                                       LangId(69423), LangId(69424), LangId(69425), LangId(69426),
                                                       LangId(69427), LangId(69428), LangId(69434), LangId(69435)};

bool HasFix(const GpsRecord& gps) {
    return (gps.status1 & kFixBit) != 0;
}

}  // namespace

// A zero in either coordinate counts as no position, even when the fix bit is set.
bool IsGpsValid(const GpsRecord& gps) {
    return HasFix(gps) && gps.longitude != 0 && gps.latitude != 0;
}

bool HasInvalidPositionFlag(const GpsRecord& gps) {
    return (gps.status2 & kInvalidBit) != 0;
}

QString FormatCoordinate(int32_t coordinate) {
    return CoordinateText(coordinate);
}

// The raw coordinate is shown even when the position is flagged invalid; the text is empty only if
// neither bit is set. GetPositionText is stricter and refuses flagged positions.
QString GetLongitudeText(const GpsRecord& gps) {
    return HasFix(gps) || HasInvalidPositionFlag(gps) ? FormatCoordinate(gps.longitude) : QString();
}

QString GetLatitudeText(const GpsRecord& gps) {
    return HasFix(gps) || HasInvalidPositionFlag(gps) ? FormatCoordinate(gps.latitude) : QString();
}

QString GetPositionText(const GpsRecord& gps) {
    if (!IsGpsValid(gps) || HasInvalidPositionFlag(gps)) return T(LangId(20085));
    return GetLongitudeText(gps) + QStringLiteral(", ") + GetLatitudeText(gps);
}

// The input is in km/h and is converted to the chosen unit: 100 gives "100.00 km/h", "62.14 mp/h"
// or "54.00 kn". An unknown unit setting gives an empty text.
QString FormatSpeed(float kmPerHour) {
    switch (SpeedUnit()) {
        case 0:
            return QString::asprintf("%0.2f %s", static_cast<double>(kmPerHour), "km/h");
        case 1:
            return QString::asprintf("%0.2f %s", static_cast<double>(static_cast<float>(kmPerHour / kKmPerMile)),
                                     "mp/h");
        case 2:
            return QString::asprintf("%0.2f %s",
                                     static_cast<double>(static_cast<float>(kmPerHour / kKmPerNauticalMile)), "kn");
        default:
            return {};
    }
}

// The low 14 bits hold tenths of a km/h, so 605 means 60.5; the upper bits are masked off because
// they are not part of the speed.
QString FormatGpsSpeed(const GpsRecord& gps) {
    return FormatSpeed(static_cast<float>(gps.speedWord & 0x3FFFu) / 10.0f);
}

// Takes kilometres whatever the unit setting is. Without the unit the number is still converted,
// so a caller that adds its own label must follow the same setting.
QString FormatDistance(double km, bool withUnit) {
    switch (SpeedUnit()) {
        case 0:
            return QString::asprintf("%0.2f", km) + (withUnit ? QStringLiteral(" km") : QString());
        case 1:
            return QString::asprintf("%0.2f", km / kKmPerMile) + (withUnit ? QStringLiteral(" mp") : QString());
        case 2:
            return QString::asprintf("%0.2f", km / kKmPerNauticalMile) +
                   (withUnit ? QStringLiteral(" n mile") : QString());
        default:
            return {};
    }
}

QString FormatRecordMileage(const GpsRecord& gps) {
    return FormatDistance(static_cast<double>(static_cast<int32_t>(gps.mileage)) / 1000.0, true);
}

QString FormatHundredthsText(uint32_t value) {
    return QString::asprintf("%0.2f ", static_cast<double>(static_cast<float>(value) / 100.0f)) + T(LangId(39664));
}

// Adding 22 centres the sectors on multiples of 45: 22 gives 44 / 45 = 0, and 23 gives 45 / 45 =
// 1. The mask wraps the top end, as 338 gives 360 / 45 = 8 and so 0, and it keeps the result a
// valid index into kDirectionTexts for larger values too.
int DirectionSector(int degrees) {
    return ((degrees + 22) / 45) & 7;
}

QString DirectionText(int degrees) {
    return T(kDirectionTexts[static_cast<size_t>(DirectionSector(degrees))]);
}

// Needs just the fix bit, not non-zero coordinates. The heading is the low 9 bits of its word.
QString GetDirectionText(const GpsRecord& gps) {
    if (!HasFix(gps)) return T(LangId(20085));
    return DirectionText(static_cast<int>(gps.headingWord & 0x1FFu));
}

QString FormatSpeedAndDirection(const GpsRecord& gps) {
    if (!IsGpsValid(gps)) return T(LangId(20085));
    return FormatGpsSpeed(gps) + u'(' + GetDirectionText(gps) + u')';
}

// Rejects a move of 60 or more distance units per second: 1200 in 20 seconds is exactly 60 and
// fails. A zero time or distance passes, which also avoids dividing by zero, and fabs lets the
// times come in either order.
bool IsPlausibleMove(double distance, double seconds) {
    if (seconds == 0 || distance == 0) return true;
    return std::fabs(distance / seconds) < 60.0;
}

SYSTEMTIME DateTimeToSystemTime(const QDate& date, const QTime& time) {
    // Value-initialised so that the weekday and the milliseconds, which are not set below, are
    // zero.
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(date.year());
    t.wMonth = static_cast<WORD>(date.month());
    t.wDay = static_cast<WORD>(date.day());
    t.wHour = static_cast<WORD>(time.hour());
    t.wMinute = static_cast<WORD>(time.minute());
    t.wSecond = static_cast<WORD>(time.second());
    return t;
}

SYSTEMTIME GpsTimeToSystemTime(const GpsRecord& gps) {
    SYSTEMTIME time;
    PackedTimeToSystemTime(gps.time, time);
    // PackedTimeToSystemTime leaves these two fields alone, and time was declared without initial
    // values.
    time.wDayOfWeek = 0;
    time.wMilliseconds = 0;
    return time;
}

// Writes six fields only; a caller that needs the weekday or the milliseconds must set them
// itself.
void PackedTimeToSystemTime(uint32_t packed, SYSTEMTIME& out) {
    const PackedTime t = PackedTime::Decode(packed);
    out.wYear = static_cast<WORD>(t.year);
    out.wMonth = static_cast<WORD>(t.month);
    out.wDay = static_cast<WORD>(t.day);
    out.wHour = static_cast<WORD>(t.hour);
    out.wMinute = static_cast<WORD>(t.minute);
    out.wSecond = static_cast<WORD>(t.second);
}

int ComparePackedTime(uint32_t a, uint32_t b) {
    return PackedTime::Compare(a, b);
}

QString FormatDateTimeText(const SYSTEMTIME& time) {
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", time.wYear, time.wMonth, time.wDay, time.wHour,
                             time.wMinute, time.wSecond);
}

// No zero padding, unlike FormatDateTimeText: 2024, 3, 5 gives "2024-3-5".
QString FormatDate(int year, int month, int day) {
    return QString::asprintf("%d-%d-%d", year, month, day);
}

QString FormatSecondsOfDay(int64_t seconds) {
    constexpr int64_t kDay = 86400;
    // The remainder of a negative number is negative in C++, so a day is added and the remainder
    // taken again: -60 becomes 86340, shown as 23:59:00. 86400 wraps to 00:00:00.
    const int64_t s = ((seconds % kDay) + kDay) % kDay;
    return QString::asprintf("%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s % 3600 / 60),
                             static_cast<int>(s % 60));
}

QString FormatMegabytes(int64_t bytes) {
    return QString::asprintf("%.3fMB", static_cast<double>(bytes) / 1024.0 / 1024.0);
}

// A code that is not in the table gets the same text as code 6.
QString GetResultCodeText(int code) {
    for (const auto& [c, id] : kResultTexts)
        if (c == code) return T(id);
    return T(LangId(10534));
}

QString FormatResultMessage(int code) {
    return T(LangId(10525)) + GetResultCodeText(code);
}

QString GetMapObjectTypeText(int type) {
    // Type codes start at 1 while the table starts at 0; a code outside the table gives an empty
    // text.
    if (type < 1 || type > static_cast<int>(kMapObjectTypeTexts.size())) return {};
    return T(kMapObjectTypeTexts[static_cast<size_t>(type - 1)]);
}

QString NetworkTypeText(int type) {
    switch (type) {
        case 0:
            return QStringLiteral("3G");
        case 1:
            return QStringLiteral("Wifi");
        case 2:
            return T(LangId(27113));
        case 3:
            return QStringLiteral("4G");
        default:
            return QStringLiteral("unknow net type");
    }
}

// Values other than 0 and 1 give an empty text here, whereas GetTwoStateTextB shows the text for 0
// in that case.
QString GetTwoStateTextA(int value) {
    if (value == 0) return T(LangId(27001));
    if (value == 1) return T(LangId(27002));
    return {};
}

QString GetTwoStateTextB(int value) {
    return value == 1 ? T(LangId(27002)) : T(LangId(27001));
}

// Any non-zero flag counts as set, as in GetTwoStateTextD.
QString GetTwoStateTextC(int flag) {
    return flag != 0 ? T(LangId(31093)) : T(LangId(31092));
}

QString GetTwoStateTextD(int flag) {
    return flag != 0 ? T(LangId(31095)) : T(LangId(31094));
}

// When no vehicle has the device, the result is false and both output texts keep what they held.
bool GetChannelTexts(const QString& devIdno, int channel, QString& deviceText, QString& channelName) {
    std::string key = ToAnsi(devIdno);
    // The limit counts bytes of the ANSI text, not characters.
    if (key.size() > 259) key.resize(259);
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(key);
    if (!vehicle) return false;
    channelName = vehicle->GetChannelName(channel);
    deviceText = vehicle->GetDeviceText();
    return true;
}

// Bit i stands for channel i, so mask 5 lists channels 0 and 2 separated by a comma. Bits at or
// beyond the device's channel count are ignored, and an unknown device gives an empty text.
QString ChannelMaskText(int32_t devId, uint32_t mask) {
    const auto device = g_VMgrDevice.FindDeviceById(devId);
    if (!device) return {};
    QString out;
    const int count = device->GetChannelCount();
    // Stops at 32 because the mask has 32 bits and a longer shift would be undefined.
    for (int i = 0; i < count && i < 32; ++i) {
        if ((mask & (1u << i)) == 0) continue;
        if (!out.isEmpty()) out += u',';
        out += device->GetChannelName(i);
    }
    return out;
}

// A forward slash separates folders only when the path has no backslash. Colons left in the name
// become dashes: "D:\rec\01:02.avi" gives "01-02.avi".
QString DevicePathToFileName(const QString& path) {
    qsizetype cut = path.lastIndexOf(u'\\');
    if (cut < 0) cut = path.lastIndexOf(u'/');
    QString name = cut < 0 ? path : path.mid(cut + 1);
    name.replace(u'\\', u'-');
    name.replace(u':', u'-');
    return name;
}

// The result tells whether the path exists. A file that exists but cannot be opened gives true
// with length 0.
bool GetFileLength(const QString& path, int64_t& length) {
    length = 0;
    const QFileInfo info(path);
    if (!info.exists()) return false;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) length = file.size();
    return true;
}

// Builds and creates base + name + date: base "/rec/", name "A1" and date 2024, 3, 5 give
// "/rec/A1/2024-03-05/" if the name needs no change. The base must end with its separator because
// none is added, and out is set even when creating the folder fails.
bool MakeDatedFolder(QString& out, const QString& baseFolder, std::span<const uint8_t> searchFileRecord) {
    constexpr size_t kName = 276;
    constexpr size_t kNameMax = 52;
    // The date fields end at byte 268, so this one check covers them as well as at least four
    // bytes of name.
    if (searchFileRecord.size() < kName + 4) return false;
    const size_t nameWidth = std::min(kNameMax, searchFileRecord.size() - kName);
    const QString name = AnsiText(ReadText(searchFileRecord, kName, nameWidth));
    const std::string safe = platform::SafeNameComponent(name.toStdString());
    out = baseFolder + QString::fromStdString(safe) +
          QString::asprintf("/%04d-%02d-%02d/", ReadI32(searchFileRecord, 256), ReadI32(searchFileRecord, 260),
                            ReadI32(searchFileRecord, 264));
    return QDir().mkpath(out);
}

bool EnsureDirectory(const QString& path) {
    if (QFileInfo::exists(path)) return true;
    // Creates one level only, so the parent folder must exist; MakeDatedFolder creates the whole
    // path.
    return QDir().mkdir(path);
}

// Empty pieces are kept except a last one: "a,,b," gives "a", "" and "b".
void SplitWideText(const QString& text, QChar separator, QStringList& out) {
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0) break;
        out << text.mid(start, at - start);
        start = at + 1;
    }
    if (start < text.size()) out << text.mid(start);
}

// Appends the numbers found in the first 1023 characters; a piece with no leading number gives 0.
// With separators ",", the text "5,6-7" gives 5, 6 and 7.
void SplitToInts(const QString& text, const QString& separators, std::vector<int>& out) {
    const QString copy = text.left(1023);
    // The integer value of a piece as the C conversion reads it: blanks, a sign, then digits.
    const auto value = [](QStringView piece) {
        int64_t n = 0;
        qsizetype i = 0;
        while (i < piece.size() && piece[i].isSpace()) ++i;
        bool negative = false;
        if (i < piece.size() && (piece[i] == u'-' || piece[i] == u'+')) negative = piece[i++] == u'-';
        // Capping at each digit keeps long runs from overflowing. The cap is one above the largest
        // int32 so that its negative is exactly INT32_MIN; a positive value is brought back to
        // 2147483647 by the clamp.
        for (; i < piece.size() && piece[i] >= u'0' && piece[i] <= u'9'; ++i)
            n = std::min<int64_t>(n * 10 + (piece[i].unicode() - u'0'), 2147483648LL);
        if (negative) n = -n;
        return static_cast<int>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
    };
    // Token by token like strtok: leading separators are skipped and empty pieces never appear; the first
    // token ends at any character of the set, later ones at "-".
    qsizetype pos = 0;
    bool first = true;
    for (;;) {
        const auto isSep = [&](QChar c) { return first ? separators.contains(c) : c == u'-'; };
        while (pos < copy.size() && isSep(copy[pos])) ++pos;
        if (pos >= copy.size()) return;
        qsizetype end = pos;
        while (end < copy.size() && !isSep(copy[end])) ++end;
        out.push_back(value(QStringView(copy).mid(pos, end - pos)));
        // The ending separator is stepped over here because the next round may use a different set
        // that does not contain it.
        pos = end + 1;
        first = false;
    }
}

}  // namespace model

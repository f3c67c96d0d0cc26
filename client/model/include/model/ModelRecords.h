#pragma once

// Byte layouts of the server records the fleet model reads: status and GPS blocks, the device-list records
// (groups, vehicles, devices), the vehicle-change record and the server's application information.
//
// Records are kept as their exact bytes (merges and conversions work on offsets and must keep every byte a
// peer sent) and read field by field, little-endian, through the accessors below. A record is only ever
// built from a span of at least its size; nothing here casts a received buffer to a structure.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

namespace model {

constexpr size_t kGpsRecordSize = 72;
constexpr size_t kVehiStatusRecordSize = 104;
constexpr size_t kDevListGroupSize = 104;
constexpr size_t kDevListVehicleSize = 856;
constexpr size_t kDevChangeVehicleSize = 672;
constexpr size_t kDevListDeviceSize = 960;
constexpr size_t kSvrAppInfoSize = 328;
constexpr size_t kPrivilegeRecordSize = 1028;
constexpr size_t kUserMapConfigSize = 144;
constexpr size_t kVariantRecordSize = 1196;

// Little-endian field access over a byte span. Reads and writes outside the span are refused (reads give 0).
uint32_t ReadU32(std::span<const uint8_t> bytes, size_t offset);
int32_t ReadI32(std::span<const uint8_t> bytes, size_t offset);
int16_t ReadI16(std::span<const uint8_t> bytes, size_t offset);
void WriteU32(std::span<uint8_t> bytes, size_t offset, uint32_t value);
void WriteI32(std::span<uint8_t> bytes, size_t offset, int32_t value);
void WriteI16(std::span<uint8_t> bytes, size_t offset, int16_t value);
// The text of a fixed field: its bytes up to the first NUL or the field's end (empty outside the span).
std::string_view ReadText(std::span<const uint8_t> bytes, size_t offset, size_t width);
// Writes text into a fixed field: at most width bytes, the rest of the field zero-filled. The text is not
// NUL-terminated when it fills the field, as the records allow.
void WriteText(std::span<uint8_t> bytes, size_t offset, size_t width, std::string_view text);

// A record of N bytes, value-initialised to zeros.
template <size_t N>
struct ByteRecord {
    static constexpr size_t kSize = N;
    std::array<uint8_t, N> bytes{};

    // A record from the first N bytes of a longer or equal span; nothing for a short one.
    static std::optional<ByteRecord> From(std::span<const uint8_t> in) {
        if (in.size() < N) return std::nullopt;
        ByteRecord record;
        std::memcpy(record.bytes.data(), in.data(), N);
        return record;
    }
    std::span<const uint8_t> Span() const { return bytes; }
    std::span<uint8_t> Span() { return bytes; }
    uint8_t U8(size_t offset) const { return offset < N ? bytes[offset] : 0; }
    uint32_t U32(size_t offset) const { return ReadU32(bytes, offset); }
    int32_t I32(size_t offset) const { return ReadI32(bytes, offset); }
    std::string_view Text(size_t offset, size_t width) const { return ReadText(bytes, offset, width); }
    void SetU8(size_t offset, uint8_t value) {
        if (offset < N) bytes[offset] = value;
    }
    void SetU32(size_t offset, uint32_t value) { WriteU32(bytes, offset, value); }
    void SetI32(size_t offset, int32_t value) { WriteI32(bytes, offset, value); }
    void SetText(size_t offset, size_t width, std::string_view text) { WriteText(bytes, offset, width, text); }
    bool operator==(const ByteRecord&) const = default;
};

// A typed record (one of the structures below) from the first R::kSize bytes of a span; nothing when the
// span is shorter. Longer spans are accepted: the library may deliver a record inside a larger frame.
template <class R>
std::optional<R> ParseRecord(std::span<const uint8_t> in) {
    if (in.size() < R::kSize) return std::nullopt;
    R record;
    std::memcpy(record.bytes.data(), in.data(), R::kSize);
    return record;
}

// ---- PackedTime: 6 bits year-2000, 4 month, 5 day, 5 hour, 6 minute, 6 second, low bits first.
struct PackedTime {
    uint32_t year = 0;  // full year (2000..2063)
    uint32_t month = 0;
    uint32_t day = 0;
    uint32_t hour = 0;
    uint32_t minute = 0;
    uint32_t second = 0;

    static PackedTime Decode(uint32_t packed);
    // Packs the fields; each is cut to its bit width.
    uint32_t Encode() const;
    // True when the year field and the month field are both non-zero (day and time are not tested).
    static bool HasTime(uint32_t packed);
    // Field by field in the order year, month, day, hour, minute, second, as unsigned numbers:
    // 1 when a is later, -1 when earlier, 0 when equal. No calendar check (month 13 is later than 12).
    static int Compare(uint32_t a, uint32_t b);
};

// ---- GpsRecord (72 bytes), decoded into values.
namespace gps {
constexpr size_t kTime = 0;
constexpr size_t kSpeedWord = 4;
constexpr size_t kMileage = 8;
constexpr size_t kHeadingWord = 12;
constexpr size_t kStatus1 = 16;
constexpr size_t kStatus2 = 20;
constexpr size_t kStatus3 = 24;
constexpr size_t kCoordKind = 28;
constexpr size_t kTemperatures = 32;  // four int16
constexpr size_t kLongitude = 40;
constexpr size_t kLatitude = 44;
constexpr size_t kReserved48 = 48;
constexpr size_t kStateDuration = 52;
constexpr size_t kReserved56 = 56;
constexpr size_t kReserved56Size = 16;
// The platform's fee state of the device, at the start of the reserved block: state code and detail (code 0:
// the platform reports none).
constexpr size_t kFeeStateCode = 56;
constexpr size_t kFeeStateDetail = 60;
static_assert(kReserved56 + kReserved56Size == kGpsRecordSize);
}  // namespace gps

struct GpsRecord {
    uint32_t time = 0;  // PackedTime
    uint32_t speedWord = 0;
    uint32_t mileage = 0;
    uint32_t headingWord = 0;
    uint32_t status1 = 0;
    uint32_t status2 = 0;
    uint32_t status3 = 0;
    int32_t coordKind = 0;
    std::array<int16_t, 4> temperatures{};
    int32_t longitude = 0;
    int32_t latitude = 0;
    uint32_t reserved48 = 0;
    int32_t stateDuration = 0;
    std::array<uint8_t, gps::kReserved56Size> reserved56{};

    // Reads the 72 bytes at the start of the span; nothing when it is shorter.
    static std::optional<GpsRecord> Read(std::span<const uint8_t> in);
    // Writes the 72 bytes at the start of the span (which must hold them; a shorter span is left untouched).
    void Write(std::span<uint8_t> out) const;

    // Bit 0 of status word 1 set and both coordinates non-zero.
    bool IsPositionValid() const { return (status1 & 1u) != 0 && longitude != 0 && latitude != 0; }
    // Bit 18 of status word 2: the position is flagged invalid.
    bool HasInvalidPositionFlag() const { return (status2 & (1u << 18)) != 0; }
};

// ---- VehiStatusRecord (104 bytes): device IDNO then the GPS block.
namespace status {
constexpr size_t kIdno = 0;
constexpr size_t kIdnoSize = 32;
constexpr size_t kGps = 32;
static_assert(kGps + kGpsRecordSize == kVehiStatusRecordSize);
}  // namespace status

struct VehiStatusRecord : ByteRecord<kVehiStatusRecordSize> {
    std::string_view DevIdno() const { return Text(status::kIdno, status::kIdnoSize); }
    void SetDevIdno(std::string_view idno) { SetText(status::kIdno, status::kIdnoSize, idno); }
    uint32_t Time() const { return U32(status::kGps + gps::kTime); }
    GpsRecord Gps() const { return *GpsRecord::Read(Span().subspan(status::kGps)); }
    void SetGps(const GpsRecord& gps) { gps.Write(Span().subspan(status::kGps)); }
};

// ---- DevListGroup (104 bytes).
namespace grp {
constexpr size_t kId = 0;
constexpr size_t kName = 4;
constexpr size_t kNameSize = 32;
constexpr size_t kParentId = 36;
constexpr size_t kNameCont = 40;
constexpr size_t kNameContSize = 64;
static_assert(kNameCont + kNameContSize == kDevListGroupSize);
}  // namespace grp

struct DevListGroup : ByteRecord<kDevListGroupSize> {
    int32_t Id() const { return I32(grp::kId); }
    int32_t ParentId() const { return I32(grp::kParentId); }
};

// ---- DevListVehicle (856 bytes).
namespace veh {
constexpr size_t kId = 0;
constexpr size_t kIdno = 4;
constexpr size_t kIdnoSize = 32;
constexpr size_t kName = 36;
constexpr size_t kNameSize = 32;
constexpr size_t kShortText = 68;
constexpr size_t kShortTextSize = 16;
constexpr size_t kDevType = 84;
constexpr size_t kAuxValue = 88;
constexpr size_t kGroupId = 92;
constexpr size_t kOnline = 96;
constexpr size_t kFeatureWord = 100;
constexpr size_t kChannelCount = 104;
constexpr size_t kIconType = 105;
constexpr size_t kNameExt = 106;
constexpr size_t kNameExtSize = 94;
constexpr size_t kKind = 200;
constexpr size_t kKindDetails = 201;  // two bytes
constexpr size_t kSubType = 203;
constexpr size_t kKindDetail = 204;
constexpr size_t kStateByte1 = 206;
constexpr size_t kStateByte2 = 207;
constexpr size_t kStateValue1 = 208;
constexpr size_t kStateValue2 = 212;
constexpr size_t kFourBytes = 216;
constexpr size_t kValue220 = 220;
constexpr size_t kBody = 232;
constexpr size_t kBodySize = 624;
static_assert(kBody + kBodySize == kDevListVehicleSize);

constexpr size_t kNameTextSize = 16;  // every channel, IO, sensor name and short body text

// Video body (device types 1, 2 other than GPS terminals, and 4).
constexpr size_t kIoCount = 232;
constexpr size_t kSensorCount = 233;
constexpr size_t kChannelNames = 236;
constexpr size_t kChannelNameCount = 12;
constexpr size_t kIoNames9To12 = 428;
constexpr size_t kIoNames1To8 = 492;
constexpr size_t kSensorNames = 620;
constexpr size_t kSensorNameCount = 4;
constexpr size_t kTextA = 684;
constexpr size_t kTextB = 700;
constexpr size_t kTextC = 716;
constexpr size_t kTextD = 732;
constexpr size_t kTextE = 748;
constexpr size_t kTextF = 764;
constexpr size_t kTextG = 780;
constexpr size_t kTextECont = 796;
constexpr size_t kTextEContSize = 60;
static_assert(kChannelNames + kChannelNameCount * kNameTextSize == kIoNames9To12);
static_assert(kTextECont + kTextEContSize == kDevListVehicleSize);

// DVS body (device type 3).
constexpr size_t kDvsChannelNames = 232;
constexpr size_t kDvsChannelNameCount = 16;
constexpr size_t kDvsIoNames = 488;
constexpr size_t kDvsIoNameCount = 12;
constexpr size_t kDvsSensorNames = 680;
constexpr size_t kDvsTextA = 744;
constexpr size_t kDvsTextB = 760;
constexpr size_t kDvsIoCount = 776;
constexpr size_t kDvsSensorCount = 777;
static_assert(kDvsChannelNames + kDvsChannelNameCount * kNameTextSize == kDvsIoNames);
static_assert(kDvsIoNames + kDvsIoNameCount * kNameTextSize == kDvsSensorNames);

// GPS-terminal body (device type 2 with kind byte 2).
constexpr size_t kTermMode = 232;
constexpr size_t kTermTextA = 233;
constexpr size_t kTermTextASize = 19;
constexpr size_t kTermTextB = 252;
constexpr size_t kTermTextC = 268;
constexpr size_t kTermTextCSize = 64;
constexpr size_t kTermTextD = 332;
constexpr size_t kTermTextDSize = 256;
constexpr size_t kTermSwitch = 588;
}  // namespace veh

struct DevListVehicle : ByteRecord<kDevListVehicleSize> {
    int32_t Id() const { return I32(veh::kId); }
    std::string_view Idno() const { return Text(veh::kIdno, veh::kIdnoSize); }
    int32_t DevType() const { return I32(veh::kDevType); }
    int32_t GroupId() const { return I32(veh::kGroupId); }
};

// ---- DevChangeVehicle (672 bytes): a vehicle changed on the server.
namespace chg {
constexpr size_t kName = 4;
constexpr size_t kIdno = 36;
constexpr size_t kDevType = 68;
constexpr size_t kChannelCount = 72;
constexpr size_t kIoCount = 73;
constexpr size_t kSensorCount = 74;
constexpr size_t kIconType = 75;
constexpr size_t kChannelNames = 76;  // 12 names
constexpr size_t kIoNames9To12 = 268;
constexpr size_t kIoNames1To8 = 332;
constexpr size_t kSensorNames = 460;
constexpr size_t kGroupId = 524;
constexpr size_t kOnline = 528;
constexpr size_t kShortText = 532;
constexpr size_t kTextA = 548;
constexpr size_t kTextB = 564;
constexpr size_t kTextC = 580;
constexpr size_t kTextD = 596;
constexpr size_t kTextE = 612;
constexpr size_t kTextF = 628;
constexpr size_t kTextG = 644;
constexpr size_t kFeatureWord = 660;
constexpr size_t kFourBytes = 664;
constexpr size_t kValue668 = 668;
static_assert(kValue668 + 4 == kDevChangeVehicleSize);
static_assert(kChannelNames + 12 * veh::kNameTextSize == kIoNames9To12);
}  // namespace chg

struct DevChangeVehicle : ByteRecord<kDevChangeVehicleSize> {
    std::string_view Idno() const { return Text(chg::kIdno, 32); }
    int32_t DevType() const { return I32(chg::kDevType); }
};

// ---- DevListDevice (960 bytes). The body is the vehicle record's body moved by 44 bytes.
namespace dev {
constexpr size_t kId = 0;
constexpr size_t kVehicleIdno = 4;
constexpr size_t kVehicleIdnoSize = 32;
constexpr size_t kIdno = 36;
constexpr size_t kIdnoSize = 32;
constexpr size_t kShortText = 68;
constexpr size_t kShortTextSize = 16;
constexpr size_t kChannelList = 84;
constexpr size_t kIoList = 124;
constexpr size_t kThirdList = 164;
constexpr size_t kFourthList = 204;
constexpr size_t kListSize = 40;
constexpr size_t kFeatureWord = 244;
constexpr size_t kDevType = 248;
constexpr size_t kAuxValue = 252;
constexpr size_t kMainFlag = 256;
constexpr size_t kKind = 257;
constexpr size_t kKindDetail1 = 258;
constexpr size_t kKindDetail2 = 259;
constexpr size_t kSubType = 260;
constexpr size_t kKindDetail3 = 261;
constexpr size_t kStateByte1 = 262;
constexpr size_t kStateByte2 = 263;
constexpr size_t kOnline = 264;
constexpr size_t kStateValue1 = 268;
constexpr size_t kStateValue2 = 272;
constexpr size_t kBody = 276;
constexpr size_t kLongText = 900;
constexpr size_t kLongTextSize = 60;
constexpr size_t kBodyShift = kBody - veh::kBody;  // 44
static_assert(kBody + veh::kBodySize == kLongText);
static_assert(kLongText + kLongTextSize == kDevListDeviceSize);

// Video body.
constexpr size_t kIoCount = veh::kIoCount + kBodyShift;            // 276
constexpr size_t kSensorCount = veh::kSensorCount + kBodyShift;    // 277
constexpr size_t kIoNames9To12 = veh::kIoNames9To12 + kBodyShift;  // 472
constexpr size_t kIoNames1To8 = veh::kIoNames1To8 + kBodyShift;    // 536
constexpr size_t kSensorNames = veh::kSensorNames + kBodyShift;    // 664
constexpr size_t kTextA = veh::kTextA + kBodyShift;                // 728
constexpr size_t kTextB = veh::kTextB + kBodyShift;
constexpr size_t kTextC = veh::kTextC + kBodyShift;
constexpr size_t kTextD = veh::kTextD + kBodyShift;
constexpr size_t kTextE = veh::kTextE + kBodyShift;          // 792
constexpr size_t kTextF = veh::kTextF + kBodyShift;          // 808
constexpr size_t kTextG = veh::kTextG + kBodyShift;          // 824
constexpr size_t kTextECont = veh::kTextECont + kBodyShift;  // 840
static_assert(kIoNames9To12 == 472 && kIoNames1To8 == 536 && kTextE == 792 && kTextECont == 840);

// DVS body.
constexpr size_t kDvsIoNames = veh::kDvsIoNames + kBodyShift;          // 532
constexpr size_t kDvsSensorNames = veh::kDvsSensorNames + kBodyShift;  // 724
constexpr size_t kDvsTextA = veh::kDvsTextA + kBodyShift;              // 788
constexpr size_t kDvsTextB = veh::kDvsTextB + kBodyShift;              // 804
constexpr size_t kDvsIoCount = veh::kDvsIoCount + kBodyShift;          // 820
constexpr size_t kDvsSensorCount = veh::kDvsSensorCount + kBodyShift;  // 821
static_assert(kDvsIoNames == 532 && kDvsTextA == 788 && kDvsIoCount == 820);

// GPS-terminal body.
constexpr size_t kTermMode = veh::kTermMode + kBodyShift;      // 276
constexpr size_t kTermTextA = veh::kTermTextA + kBodyShift;    // 277
constexpr size_t kTermTextB = veh::kTermTextB + kBodyShift;    // 296
constexpr size_t kTermTextD = veh::kTermTextD + kBodyShift;    // 376
constexpr size_t kTermSwitch = veh::kTermSwitch + kBodyShift;  // 632
static_assert(kTermTextB == 296 && kTermTextD == 376 && kTermSwitch == 632);
}  // namespace dev

struct DevListDevice : ByteRecord<kDevListDeviceSize> {
    int32_t Id() const { return I32(dev::kId); }
    std::string_view Idno() const { return Text(dev::kIdno, dev::kIdnoSize); }
    std::string_view VehicleIdno() const { return Text(dev::kVehicleIdno, dev::kVehicleIdnoSize); }
    int32_t DevType() const { return I32(dev::kDevType); }
};

// ---- SvrAppInfo (328 bytes): the server's application information.
namespace app {
constexpr size_t kClientVersion = 0;
constexpr size_t kWebPort = 4;
constexpr size_t kWebHost = 8;
constexpr size_t kWebHostSize = 288;  // up to the UTF-8 flag
constexpr size_t kUtf8Flag = 296;
constexpr size_t kTextFlag2 = 297;
}  // namespace app

struct SvrAppInfo : ByteRecord<kSvrAppInfoSize> {
    bool IsUtf8() const { return static_cast<int8_t>(U8(app::kUtf8Flag)) != 0; }
};

}  // namespace model

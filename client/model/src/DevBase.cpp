/*
 * Holds one device's record, its latest status and its cached address, light and wiper states for
 * use from several threads. Record setters change the data under the mutex, release it and then
 * tell the fleet status counter, provided noting is switched on. That order matters because
 * NoteChanged takes the mutex again through GetId. Names are looked up in the vehicle the device
 * belongs to, found anew on each call. Whether an offline device is lost follows from the time of
 * its status and a clock with an allowed number of hours.
 */
#include "model/DevBase.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/FleetStatusCounter.h"
#include "model/ModelEnv.h"
#include "model/ModelText.h"
#include "model/SvrVersion.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using namespace model;

namespace {

// A number list of a record as a sorted list of its own size.
std::vector<int> SortedNumbers(std::string_view list) {
    // The set sorts the numbers and drops duplicates: "3,1,3" becomes 1, 3. The binary searches
    // and the counts below depend on both.
    const std::set<int> numbers = ParseNumberList(list);
    return {numbers.begin(), numbers.end()};
}

}  // namespace

namespace model {

// Tests the cheap conditions first, so the clock is fetched only for an offline device with a
// valid status time.
bool LostTest(const CDevStatus& status, bool online, uint32_t& packedTime, int64_t& elapsedSeconds) {
    if (online || !status.HasValidTime()) return false;
    return LostTest(status, online, LostClock::Now(), packedTime, elapsedSeconds);
}

// Holds when strictly more than the allowed hours have passed: with 2 hours, 7200 seconds is not
// yet lost and 7201 is. Zero or negative hours switch the test off, and a status time ahead of the
// clock is never lost. The two outputs are written only when the result is true.
bool LostTest(const CDevStatus& status, bool online, const LostClock& clock, uint32_t& packedTime,
              int64_t& elapsedSeconds) {
    if (online || clock.hours <= 0 || !status.HasValidTime()) return false;
    const uint32_t time = status.GetRecord().Time();
    const int64_t elapsed = clock.nowSeconds - LocalTimeToSeconds(PackedTime::Decode(time));
    if (static_cast<int64_t>(clock.hours) * 3600 < elapsed) {
        packedTime = time;
        elapsedSeconds = elapsed;
        return true;
    }
    return false;
}

// Gives the first clock second at which LostTest turns true. A status at second 10000 with 2 hours
// allowed is due at 10000 + 7200 + 1 = 17201. There is no due time where LostTest could not hold
// at all.
std::optional<int64_t> LostDue(const CDevStatus& status, bool online, const LostClock& clock) {
    if (online || clock.hours <= 0 || !status.HasValidTime()) return std::nullopt;
    // LostTest holds once the elapsed time exceeds the lost time: from one second past it.
    return LocalTimeToSeconds(PackedTime::Decode(status.GetRecord().Time())) +
           static_cast<int64_t>(clock.hours) * 3600 + 1;
}

}  // namespace model

// ---- record

void CDevBase::SetDevInfo(const DevListDevice& record) {
    {
        // The record and the three lists parsed from it change under one lock, so no reader meets
        // new text with old numbers.
        std::lock_guard lock(m_mutex);
        m_record = record;
        m_channels = SortedNumbers(m_record.Text(dev::kChannelList, dev::kListSize));
        m_ios = SortedNumbers(m_record.Text(dev::kIoList, dev::kListSize));
        m_items3 = SortedNumbers(m_record.Text(dev::kThirdList, dev::kListSize));
    }
    NoteChanged();
}

void CDevBase::SetChangesNoted(bool noted) {
    // Relaxed order is enough, because the flag stands alone and publishes no other data.
    m_bChangesNoted.store(noted, std::memory_order_relaxed);
}

// Must be called without m_mutex held, since GetId locks it. A change made while noting is off is
// not reported later.
void CDevBase::NoteChanged(CFleetStatusCounter::DeviceChange change) const {
    if (m_bChangesNoted.load(std::memory_order_relaxed)) g_FleetStatusCounter.NoteDevice(GetId(), change);
}

// Returns a copy, which the caller can read without the lock while setters go on changing the
// member.
DevListDevice CDevBase::GetDevInfo() const {
    std::lock_guard lock(m_mutex);
    return m_record;
}

int32_t CDevBase::GetId() const {
    std::lock_guard lock(m_mutex);
    return m_record.Id();
}

// The text is copied into a string while the lock is held, so it outlives later changes to the
// record.
std::string CDevBase::GetIdno() const {
    std::lock_guard lock(m_mutex);
    return std::string(m_record.Idno());
}

std::string CDevBase::GetVehicleIdno() const {
    std::lock_guard lock(m_mutex);
    return std::string(m_record.VehicleIdno());
}

std::string CDevBase::GetShortTextRaw() const {
    std::lock_guard lock(m_mutex);
    return std::string(m_record.Text(dev::kShortText, dev::kShortTextSize));
}

int32_t CDevBase::GetDevType() const {
    std::lock_guard lock(m_mutex);
    return m_record.DevType();
}

int32_t CDevBase::GetAuxValue() const {
    std::lock_guard lock(m_mutex);
    return m_record.I32(dev::kAuxValue);
}

int CDevBase::GetKind() const {
    std::lock_guard lock(m_mutex);
    return m_record.U8(dev::kKind);
}

void CDevBase::SetKind(uint8_t kind) {
    {
        std::lock_guard lock(m_mutex);
        // Setting the same value again returns before anything is noted, which spares the fleet
        // counter needless work.
        if (m_record.U8(dev::kKind) == kind) return;
        m_record.SetU8(dev::kKind, kind);
    }
    NoteChanged();
}

int CDevBase::GetSubType() const {
    std::lock_guard lock(m_mutex);
    return m_record.U8(dev::kSubType);
}

void CDevBase::SetSubType(uint8_t subType) {
    {
        std::lock_guard lock(m_mutex);
        if (m_record.U8(dev::kSubType) == subType) return;
        m_record.SetU8(dev::kSubType, subType);
    }
    NoteChanged();
}

int CDevBase::GetKindDetail2() const {
    std::lock_guard lock(m_mutex);
    return m_record.U8(dev::kKindDetail2);
}

void CDevBase::SetKindDetail2(uint8_t value) {
    {
        std::lock_guard lock(m_mutex);
        if (m_record.U8(dev::kKindDetail2) == value) return;
        m_record.SetU8(dev::kKindDetail2, value);
    }
    NoteChanged();
}

bool CDevBase::IsMainDevice() const {
    std::lock_guard lock(m_mutex);
    return m_record.U8(dev::kMainFlag) != 0;
}

// Gives the stored number itself; the lost tests take any nonzero value as online.
int32_t CDevBase::IsOnline() const {
    std::lock_guard lock(m_mutex);
    return m_record.I32(dev::kOnline);
}

void CDevBase::SetOnline(int32_t online) {
    {
        std::lock_guard lock(m_mutex);
        // A status poll sets every device's value again: only a change is one for the fleet counts.
        if (m_record.I32(dev::kOnline) == online) return;
        m_record.SetI32(dev::kOnline, online);
    }
    NoteChanged(CFleetStatusCounter::DeviceChange::kOnline);
}

void CDevBase::SetStateValues(uint8_t byte1, uint8_t byte2, int32_t value1, int32_t value2) {
    {
        std::lock_guard lock(m_mutex);
        // The four values are compared and set as a group under one lock, so a change to several
        // of them is noted once.
        if (m_record.U8(dev::kStateByte1) == byte1 && m_record.U8(dev::kStateByte2) == byte2 &&
            m_record.I32(dev::kStateValue1) == value1 && m_record.I32(dev::kStateValue2) == value2)
            return;
        m_record.SetU8(dev::kStateByte1, byte1);
        m_record.SetU8(dev::kStateByte2, byte2);
        m_record.SetI32(dev::kStateValue1, value1);
        m_record.SetI32(dev::kStateValue2, value2);
    }
    NoteChanged();
}

// ---- kinds

bool CDevBase::IsType1() const {
    return GetDevType() == 1;
}

bool CDevBase::IsDvs() const {
    return GetDevType() == 3;
}

bool CDevBase::IsType4() const {
    return GetDevType() == 4;
}

// Client bit 11 puts every device on this side, whatever its type. Without it only type 2 with
// kind 2 counts.
bool CDevBase::IsGpsProtocol() const {
    return ClientBit(11) || (GetDevType() == 2 && GetKind() == 2);
}

// Not simply the opposite of IsGpsProtocol: with client bit 11 clear, a device of type 3 or 4 is
// neither. Type 2 falls here for every kind except 2.
bool CDevBase::IsVideoProtocol() const {
    if (ClientBit(11)) return false;
    const int32_t type = GetDevType();
    return type == 1 || (type == 2 && GetKind() != 2);
}

bool CDevBase::IsKind1() const {
    return GetKind() == 1;
}

bool CDevBase::IsKind6() const {
    return GetKind() == 6;
}

// The sub type counts only together with kind 1. Both bytes are read under one lock, so they
// belong to the same state.
bool CDevBase::IsSubType(int subType) const {
    std::lock_guard lock(m_mutex);
    return m_record.U8(dev::kKind) == 1 && m_record.U8(dev::kSubType) == subType;
}

// ---- numbering

int CDevBase::GetChannelCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_channels.size());
}

int CDevBase::GetIoCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_ios.size());
}

// Takes a number as it appears in the record's list, not a position in it: with the list "1,3", 3
// is found and 2 is not.
bool CDevBase::HasChannel(int number) const {
    std::lock_guard lock(m_mutex);
    return std::binary_search(m_channels.begin(), m_channels.end(), number);
}

bool CDevBase::HasIo(int number) const {
    std::lock_guard lock(m_mutex);
    return std::binary_search(m_ios.begin(), m_ios.end(), number);
}

bool CDevBase::HasListItem3(int number) const {
    std::lock_guard lock(m_mutex);
    return std::binary_search(m_items3.begin(), m_items3.end(), number);
}

namespace {
// n must be 0 to 31, as a wider shift is undefined. For the word 0x20 only bit 5 is set.
bool Bit(uint32_t word, int n) {
    return ((word >> n) & 1u) != 0;
}
}  // namespace

// Unless the server is version 2 the answer is true and the feature word is not consulted. Bits 5
// and 6 follow the same rule.
bool CDevBase::HasFeatureBit0() const {
    if (!g_SvrVersion.IsVersion2()) return true;
    std::lock_guard lock(m_mutex);
    return Bit(m_record.U32(dev::kFeatureWord), 0);
}
bool CDevBase::HasFeatureBit5() const {
    if (!g_SvrVersion.IsVersion2()) return true;
    std::lock_guard lock(m_mutex);
    return Bit(m_record.U32(dev::kFeatureWord), 5);
}
bool CDevBase::HasFeatureBit6() const {
    if (!g_SvrVersion.IsVersion2()) return true;
    std::lock_guard lock(m_mutex);
    return Bit(m_record.U32(dev::kFeatureWord), 6);
}
// Reads the same bit as HasFeatureBit4 but answers true for a server that is not version 2, so the
// two can differ for one device.
bool CDevBase::HasFeatureBit4V2() const {
    if (!g_SvrVersion.IsVersion2()) return true;
    std::lock_guard lock(m_mutex);
    return Bit(m_record.U32(dev::kFeatureWord), 4);
}
// The server version selects the bit, 7 or 0, and the word is read either way; there is no default
// of true here.
bool CDevBase::HasFeatureBit7() const {
    const int bit = g_SvrVersion.IsVersion2() ? 7 : 0;
    std::lock_guard lock(m_mutex);
    return Bit(m_record.U32(dev::kFeatureWord), bit);
}
// Bits 1 to 4 are read in this and the next three methods without regard to the server version.
bool CDevBase::HasFeatureBit1() const {
    std::lock_guard lock(m_mutex);
    return Bit(m_record.U32(dev::kFeatureWord), 1);
}
bool CDevBase::HasFeatureBit2() const {
    std::lock_guard lock(m_mutex);
    return Bit(m_record.U32(dev::kFeatureWord), 2);
}
bool CDevBase::HasFeatureBit3() const {
    std::lock_guard lock(m_mutex);
    return Bit(m_record.U32(dev::kFeatureWord), 3);
}
bool CDevBase::HasFeatureBit4() const {
    std::lock_guard lock(m_mutex);
    return Bit(m_record.U32(dev::kFeatureWord), 4);
}

// ---- texts

std::shared_ptr<CVehicleBase> CDevBase::FindVehicle() const {
    // The key that ties a device to its vehicle depends on the server version. The getters release
    // the mutex before the manager is called, so its lock is never taken while m_mutex is held
    // here.
    const std::string key = g_SvrVersion.IsVersion2() ? GetVehicleIdno() : GetIdno();
    return g_VehicleBaseMgr.FindVehicleByIdno(key);
}

QString CDevBase::GetVehicleName() const {
    const auto vehicle = FindVehicle();
    return vehicle ? vehicle->GetDisplayName() : QString();
}

QString CDevBase::GetIdnoText() const {
    return AnsiText(GetIdno());
}

// The vehicle numbers its channel names across devices, with the main device's first. If the main
// device has 4 channels, index 1 of another device becomes 5. Comparing the idnos keeps a device
// from being shifted by its own count. Without a vehicle the name is empty.
QString CDevBase::GetChannelName(int index) const {
    const auto vehicle = FindVehicle();
    if (!vehicle) return {};
    if (!IsMainDevice()) {
        if (const DevicePtr main = vehicle->GetMainDevice(); main && main->GetIdno() != GetIdno())
            index += main->GetChannelCount();
    }
    return vehicle->GetChannelName(index);
}

QString CDevBase::GetIoName(int index) const {
    const auto vehicle = FindVehicle();
    if (!vehicle) return {};
    if (!IsMainDevice()) {
        // Shifted as in GetChannelName, but by the main device's IO count.
        if (const DevicePtr main = vehicle->GetMainDevice(); main && main->GetIdno() != GetIdno())
            index += main->GetIoCount();
    }
    return vehicle->GetIoName(index);
}

QString CDevBase::BodyText(size_t offset, size_t width) const {
    std::lock_guard lock(m_mutex);
    // The conversion to QString finishes before the lock is released, so the record cannot change
    // in the middle of it.
    return ServerText(m_record.Text(offset, width));
}

uint8_t CDevBase::BodyByte(size_t offset) const {
    std::lock_guard lock(m_mutex);
    return m_record.U8(offset);
}

QString CDevBase::GetShortText() const {
    return BodyText(dev::kShortText, dev::kShortTextSize);
}

QString CDevBase::GetLongText() const {
    return BodyText(dev::kLongText, dev::kLongTextSize);
}

QString CDevBase::GetSensorName(int) const {
    return {};
}

QString CDevBase::GetTerminalMode() const {
    switch (BodyByte(dev::kTermMode)) {
        case 1:
            return LangText(kTextTerminalMode1);
        case 2:
            return LangText(kTextTerminalMode2);
        default:
            return {};
    }
}

// The widths of the terminal texts are the vehicle record's constants, the same ones
// ConvertVehicleRecordToAnsi uses for them.
QString CDevBase::GetTerminalTextA() const {
    return BodyText(dev::kTermTextA, veh::kTermTextASize);
}

QString CDevBase::GetTerminalTextB() const {
    return BodyText(dev::kTermTextB, veh::kNameTextSize);
}

QString CDevBase::GetTerminalTextD() const {
    return BodyText(dev::kTermTextD, veh::kTermTextDSize);
}

QString CDevBase::GetTerminalSwitch() const {
    int32_t value = 0;
    {
        // Only the value is fetched under the lock; the language text is looked up after its
        // release.
        std::lock_guard lock(m_mutex);
        value = m_record.I32(dev::kTermSwitch);
    }
    if (value == 1) return LangText(kTextTerminalSwitch1);
    if (value == 2) return LangText(kTextTerminalSwitch2);
    return {};
}

// ---- status

bool CDevBase::UpdateStatus(const VehiStatusRecord& record, bool newerOnly) {
    // Take sorts the record into not taken, state changed or merely renewed. A renewal for an
    // online device returns true without noting anything.
    const CDevStatus::Taken taken = m_status.Take(record, newerOnly);
    // Every poll and running record renews the status: a renewal changes no count unless the device is offline,
    // where its time decides when it is lost.
    if (taken == CDevStatus::Taken::kStateChanged)
        NoteChanged();
    else if (taken == CDevStatus::Taken::kRenewed && IsOnline() == 0)
        NoteChanged(CFleetStatusCounter::DeviceChange::kLostTime);
    return taken != CDevStatus::Taken::kNot;
}

VehiStatusRecord CDevBase::GetStatus() const {
    return m_status.GetRecord();
}

bool CDevBase::IsStatusChanged() const {
    return m_status.IsChanged();
}

void CDevBase::ClearStatusChanged() {
    m_status.ClearChanged();
}

bool CDevBase::HasValidStatusTime() const {
    return m_status.HasValidTime();
}

int32_t CDevBase::GetStateCode() const {
    return m_status.GetStateCode();
}

void CDevBase::GetStatePair(int32_t& code, int32_t& detail) const {
    m_status.GetStatePair(code, detail);
}

void CDevBase::SetStatePair(int32_t code, int32_t detail) {
    // Noted only if the status reports that the pair really changed.
    if (m_status.SetStatePair(code, detail)) NoteChanged();
}

bool CDevBase::HasStateCode256() const {
    return m_status.HasStateCode256();
}

bool CDevBase::IsLost() const {
    uint32_t time = 0;
    int64_t elapsed = 0;
    return GetLostInfo(time, elapsed);
}

// Passing one clock to many devices judges them all at the same moment and fetches the time once.
bool CDevBase::IsLost(const model::LostClock& clock) const {
    uint32_t time = 0;
    int64_t elapsed = 0;
    return LostTest(m_status, IsOnline() != 0, clock, time, elapsed);
}

// From the returned second on, IsLost with the same allowed hours is true, as long as status and
// online state stay the same.
std::optional<int64_t> CDevBase::LostDueSeconds(const model::LostClock& clock) const {
    return LostDue(m_status, IsOnline() != 0, clock);
}

// The outputs keep their previous values when the result is false.
bool CDevBase::GetLostInfo(uint32_t& packedTime, int64_t& elapsedSeconds) const {
    return LostTest(m_status, IsOnline() != 0, packedTime, elapsedSeconds);
}

// ---- address cache

QString CDevBase::CachedAddress() const {
    std::lock_guard lock(m_mutex);
    return m_address;
}

QString CDevBase::GetAddress() const {
    const GpsRecord gps = m_status.GetRecord().Gps();
    // An invalid position takes precedence over a cached address, which may still describe an
    // earlier place.
    if (gps.HasInvalidPositionFlag()) return LangText(kTextUnknownPosition);
    QString address = CachedAddress();
    // Until an address is cached, or after it was cleared, the position itself serves as the text.
    return address.isEmpty() ? PositionText(gps) : address;
}

QString CDevBase::GetCity() const {
    if (m_status.GetRecord().Gps().HasInvalidPositionFlag()) return LangText(kTextUnknownPosition);
    std::lock_guard lock(m_mutex);
    // Unlike GetAddress, an empty cache gives the unknown text here and not the position.
    return m_city.isEmpty() ? LangText(kTextUnknownPosition) : m_city;
}

void CDevBase::SetAddress(const QString& address) {
    std::lock_guard lock(m_mutex);
    m_address = address;
}

void CDevBase::SetCity(const QString& city) {
    std::lock_guard lock(m_mutex);
    m_city = city;
}

int CDevBase::GetGeoState() const {
    std::lock_guard lock(m_mutex);
    return m_geoState;
}

void CDevBase::SetGeoState(int state) {
    std::lock_guard lock(m_mutex);
    m_geoState = state;
}

void CDevBase::OnGeocodeResult(bool success) {
    std::lock_guard lock(m_mutex);
    if (success) {
        m_geoFailures = 0;
        return;
    }
    // Two failures in a row keep the old address; the third clears it, and GetAddress falls back
    // to the position. A success resets the count but sets no address itself, and the city is left
    // alone.
    if (++m_geoFailures > 2) m_address.clear();
}

void CDevBase::SetUserData(void* data) {
    // The mutex covers the pointer only, not the object behind it, whose lifetime is up to the
    // caller.
    std::lock_guard lock(m_mutex);
    m_userData = data;
}

void* CDevBase::GetUserData() const {
    std::lock_guard lock(m_mutex);
    return m_userData;
}

void CDevBase::SetNetAddress(uint32_t addressNetworkOrder, uint32_t value) {
    // Network byte order: the first octet is the first byte in memory.
    uint8_t octets[4];
    // Copying the bytes in memory order gives the same octets on little-endian and big-endian
    // machines.
    std::memcpy(octets, &addressNetworkOrder, 4);
    std::lock_guard lock(m_mutex);
    m_netAddress = QStringLiteral("%1.%2.%3.%4").arg(octets[0]).arg(octets[1]).arg(octets[2]).arg(octets[3]);
    m_netValue = value;
}

QString CDevBase::GetNetAddress() const {
    std::lock_guard lock(m_mutex);
    return m_netAddress;
}

uint32_t CDevBase::GetNetValue() const {
    std::lock_guard lock(m_mutex);
    return m_netValue;
}

void CDevBase::SetPtzState(int command, int channel) {
    // The masks have 32 bits, one for each channel from 0 to 31; a shift outside that range would
    // be undefined.
    if (channel < 0 || channel >= 32) return;
    const uint32_t bit = 1u << channel;
    std::lock_guard lock(m_mutex);
    // Commands come in on/off pairs: 14 and 15 for the light, 16 and 17 for the wiper. Only the
    // given channel's bit changes (channel 3 is 0x8), and other commands leave both masks alone.
    switch (command) {
        case 14:
            m_lightMask |= bit;
            break;
        case 15:
            m_lightMask &= ~bit;
            break;
        case 16:
            m_wiperMask |= bit;
            break;
        case 17:
            m_wiperMask &= ~bit;
            break;
        default:
            break;
    }
}

// which selects the light mask (0) or the wiper mask (1). A result of 0 can mean off, but also an
// unknown selector or a channel out of range.
int CDevBase::GetPtzState(int which, int channel) const {
    if (channel < 0 || channel >= 32) return 0;
    std::lock_guard lock(m_mutex);
    if (which == 0) return static_cast<int>((m_lightMask >> channel) & 1u);
    if (which == 1) return static_cast<int>((m_wiperMask >> channel) & 1u);
    return 0;
}

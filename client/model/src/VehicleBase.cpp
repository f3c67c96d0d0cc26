/*
 * Holds one vehicle: its downloaded record, its own latest status, a cached address and its list
 * of devices. Names and counts are read from the record at offsets that depend on the device type,
 * type 3 having its own layout. A status record goes to the vehicle first and then to the device
 * whose idno it carries, while online and lost are answered by going through the devices. m_lock
 * guards the device list, m_dataMutex the record and cached values; where both are held, m_lock
 * comes first. Changes that matter to the counts go to g_FleetStatusCounter if SetChangesNoted
 * switched that on.
 */
#include "model/VehicleBase.h"

#include <algorithm>
#include <cctype>

#include "model/DevBase.h"
#include "model/FleetStatusCounter.h"
#include "model/ModelEnv.h"
#include "model/ModelText.h"
#include "model/StatusText.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"

using namespace model;

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The size test must come first, as std::equal reads b for the full length of a. The casts are
    // needed because std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// SetIdno cuts longer idnos to this length, so GetIdno and the key passed to g_FleetStatusCounter
// carry the cut form.
constexpr size_t kIdnoKeyMax = 127;

}  // namespace

// ---- record

DevListVehicle CVehicleBase::GetInfo() const {
    std::lock_guard lock(m_dataMutex);
    return m_record;
}

void CVehicleBase::SetInfo(const DevListVehicle& record) {
    std::lock_guard lock(m_dataMutex);
    m_record = record;
}

// While this is off, changes are dropped rather than kept for later, so switching it on does not
// report earlier ones.
void CVehicleBase::SetChangesNoted(bool noted) {
    m_bChangesNoted.store(noted, std::memory_order_relaxed);
}

// Takes m_dataMutex through GetIdno, so it is called without that mutex held; the callers here
// also release m_lock, or have not yet taken it, at that point.
void CVehicleBase::NoteChanged() const {
    if (m_bChangesNoted.load(std::memory_order_relaxed)) g_FleetStatusCounter.NoteVehicle(GetIdno());
}

// Overlays a change notice on the stored record. Fields that the notice does not carry keep their
// downloaded values, since the work starts from a copy of m_record and is written back whole at
// the end. Device types other than 1 and 3 update only the common fields.
void CVehicleBase::MergeNetInfo(const DevChangeVehicle& change) {
    CAutoLock guard(&m_lock);
    std::lock_guard lock(m_dataMutex);
    DevListVehicle r = m_record;
    auto copy = [&](size_t to, size_t from, size_t width) {
        std::memcpy(r.bytes.data() + to, change.bytes.data() + from, width);
    };
    const int32_t type = change.DevType();
    copy(veh::kName, chg::kName, veh::kNameSize);
    // The change carries the whole name in its name field: an extension left from the download would
    // continue or replace the new name, so it is emptied.
    r.SetText(veh::kNameExt, veh::kNameExtSize, {});
    // The type and the body below must change together under one lock, because IsDvsLayout picks
    // the offsets for reading the body from this type.
    r.SetI32(veh::kDevType, type);
    r.SetU8(veh::kChannelCount, change.U8(chg::kChannelCount));
    r.SetU8(veh::kIconType, change.U8(chg::kIconType));
    r.SetI32(veh::kGroupId, change.I32(chg::kGroupId));
    r.SetI32(veh::kOnline, change.I32(chg::kOnline));
    copy(veh::kShortText, chg::kShortText, veh::kShortTextSize);
    r.SetU32(veh::kFeatureWord, change.U32(chg::kFeatureWord));
    copy(veh::kFourBytes, chg::kFourBytes, 4);
    r.SetI32(veh::kValue220, change.I32(chg::kValue668));
    constexpr size_t kName = veh::kNameTextSize;
    if (type == 1) {
        r.SetU8(veh::kIoCount, change.U8(chg::kIoCount));
        r.SetU8(veh::kSensorCount, change.U8(chg::kSensorCount));
        copy(veh::kChannelNames, chg::kChannelNames, 12 * kName);
        copy(veh::kIoNames9To12, chg::kIoNames9To12, 4 * kName);
        copy(veh::kIoNames1To8, chg::kIoNames1To8, 8 * kName);
        copy(veh::kSensorNames, chg::kSensorNames, 4 * kName);
        copy(veh::kTextA, chg::kTextA, kName);
        copy(veh::kTextB, chg::kTextB, kName);
        copy(veh::kTextC, chg::kTextC, kName);
        copy(veh::kTextD, chg::kTextD, kName);
        copy(veh::kTextE, chg::kTextE, kName);
        copy(veh::kTextF, chg::kTextF, kName);
        copy(veh::kTextG, chg::kTextG, kName);
        // Text E arrives whole in its 16-byte field; a continuation from the download would follow it.
        r.SetText(veh::kTextECont, veh::kTextEContSize, {});
    } else if (type == 3) {
        // The DVS body: channel names from 232, IO names 1..12 from 488, sensors at 680, its two texts
        // at 744 and 760 (where its getters read them).
        r.SetU8(veh::kDvsIoCount, change.U8(chg::kIoCount));
        r.SetU8(veh::kDvsSensorCount, change.U8(chg::kSensorCount));
        copy(veh::kDvsChannelNames, chg::kChannelNames, 12 * kName);
        // The change carries 12 channel names, but the DVS body has room for four more. Zeroing
        // those removes names left from the download, so GetChannelName falls back to its numbered
        // text for them.
        std::memset(r.bytes.data() + veh::kDvsChannelNames + 12 * kName, 0, 4 * kName);
        // The DVS body keeps the twelve IO names in one run, whereas the change splits them into 1
        // to 8 and 9 to 12. IO 9 therefore lands 8 names after the start, where GetIoName looks
        // for index 8.
        copy(veh::kDvsIoNames, chg::kIoNames1To8, 8 * kName);
        copy(veh::kDvsIoNames + 8 * kName, chg::kIoNames9To12, 4 * kName);
        copy(veh::kDvsSensorNames, chg::kSensorNames, 4 * kName);
        // For a DVS the change's text fields F and G supply the body's two texts; the fields A to
        // E are not taken over.
        copy(veh::kDvsTextA, chg::kTextF, kName);
        copy(veh::kDvsTextB, chg::kTextG, kName);
    }
    m_record = r;
}

std::string CVehicleBase::GetIdno() const {
    std::lock_guard lock(m_dataMutex);
    return m_idno;
}

void CVehicleBase::SetIdno(std::string_view vehicleIdno) {
    std::lock_guard lock(m_dataMutex);
    m_idno.assign(vehicleIdno.substr(0, std::min(vehicleIdno.size(), kIdnoKeyMax)));
}

int32_t CVehicleBase::GetId() const {
    std::lock_guard lock(m_dataMutex);
    return m_record.Id();
}

int CVehicleBase::GetChannelCount() const {
    std::lock_guard lock(m_dataMutex);
    return m_record.U8(veh::kChannelCount);
}

int32_t CVehicleBase::GetDevType() const {
    std::lock_guard lock(m_dataMutex);
    return m_record.DevType();
}

int32_t CVehicleBase::GetAuxValue() const {
    std::lock_guard lock(m_dataMutex);
    return m_record.I32(veh::kAuxValue);
}

int CVehicleBase::GetIconType() const {
    std::lock_guard lock(m_dataMutex);
    return m_record.U8(veh::kIconType);
}

int32_t CVehicleBase::GetGroupId() const {
    std::lock_guard lock(m_dataMutex);
    return m_record.GroupId();
}

void CVehicleBase::SetGroupId(int32_t groupId) {
    std::lock_guard lock(m_dataMutex);
    m_record.SetI32(veh::kGroupId, groupId);
}

// Reads the record without locking, so the caller must already hold m_dataMutex and keep it while
// using the offsets chosen by the answer.
bool CVehicleBase::IsDvsLayout() const {
    return m_record.DevType() == 3;
}

int CVehicleBase::GetIoCount() const {
    std::lock_guard lock(m_dataMutex);
    return m_record.U8(IsDvsLayout() ? veh::kDvsIoCount : veh::kIoCount);
}

void CVehicleBase::SetKind(uint8_t kind) {
    std::lock_guard lock(m_dataMutex);
    m_record.SetU8(veh::kKind, kind);
}

void CVehicleBase::SetStateValues(uint8_t byte1, uint8_t byte2, int32_t value1, int32_t value2) {
    std::lock_guard lock(m_dataMutex);
    m_record.SetU8(veh::kStateByte1, byte1);
    m_record.SetU8(veh::kStateByte2, byte2);
    m_record.SetI32(veh::kStateValue1, value1);
    m_record.SetI32(veh::kStateValue2, value2);
}

// ---- texts

QString CVehicleBase::RecordText(size_t offset, size_t width) const {
    std::lock_guard lock(m_dataMutex);
    return ServerText(m_record.Text(offset, width));
}

// Builds the name from a base field and its extension. With UTF-8 texts the two are joined;
// otherwise the longer one is shown whole, and at equal length the base field wins. An extension
// emptied by MergeNetInfo thus leaves the new name alone.
QString CVehicleBase::GetDisplayName() const {
    const bool version2 = g_SvrVersion.IsVersion2();
    std::lock_guard lock(m_dataMutex);
    // On a version 2 server the idno field supplies the displayed name.
    const size_t base = version2 ? veh::kIdno : veh::kName;
    const std::string_view ext = m_record.Text(veh::kNameExt, veh::kNameExtSize);
    if (ServerTextsAreUtf8()) {
        constexpr size_t kBase = veh::kNameSize - 1;
        return Utf8Text(JoinContinued(m_record.Text(base, kBase), kBase, ext));
    }
    const std::string_view name = m_record.Text(base, veh::kNameSize);
    return AnsiText(ext.size() > name.size() ? ext : name);
}

// Complements GetDisplayName: on version 2, where that shows the idno field, this gives the main
// device's vehicle name, and otherwise the device's idno text. Empty without devices.
QString CVehicleBase::GetDeviceText() const {
    const DevicePtr main = GetMainDevice();
    if (!main) return {};
    return g_SvrVersion.IsVersion2() ? main->GetVehicleName() : main->GetIdnoText();
}

QString CVehicleBase::GetChannelName(int index) const {
    QString name;
    {
        std::lock_guard lock(m_dataMutex);
        const bool dvs = IsDvsLayout();
        const int stored = static_cast<int>(dvs ? veh::kDvsChannelNameCount : veh::kChannelNameCount);
        const size_t first = dvs ? veh::kDvsChannelNames : veh::kChannelNames;
        // Only the names the body holds: a channel count above them must not read into other fields.
        if (index >= 0 && index < m_record.U8(veh::kChannelCount) && index < stored) {
            name = ServerText(m_record.Text(first + veh::kNameTextSize * index, veh::kNameTextSize));
        }
    }
    // Index counts from 0 but the text shown counts from 1, so index 0 without a name reads as
    // channel 1. An index out of range ends here too, and so never returns an empty text.
    if (name.isEmpty()) name = LangText(kTextChannel) + QString::number(index + 1);
    return name;
}

// Finds the slot by layout. Outside the DVS layout the names lie in two separate fields: index 9
// is the second name of the 9 to 12 field, as 9 - 8 = 1. The IO count is not consulted, so a name
// stored above it is still returned.
QString CVehicleBase::GetIoName(int index) const {
    QString name;
    {
        std::lock_guard lock(m_dataMutex);
        // Offset 0 marks an index without a slot. This relies on no IO name field starting at the
        // very beginning of the record.
        size_t offset = 0;
        if (IsDvsLayout()) {
            if (index >= 0 && index < static_cast<int>(veh::kDvsIoNameCount))
                offset = veh::kDvsIoNames + veh::kNameTextSize * index;
        } else if (index >= 0 && index < 8) {
            offset = veh::kIoNames1To8 + veh::kNameTextSize * index;
        } else if (index >= 8 && index < 12) {
            offset = veh::kIoNames9To12 + veh::kNameTextSize * (index - 8);
        }
        if (offset != 0) name = ServerText(m_record.Text(offset, veh::kNameTextSize));
    }
    if (name.isEmpty()) name = QStringLiteral("IO_ %1").arg(index + 1);
    return name;
}

QString CVehicleBase::GetSensorName(int index) const {
    QString name;
    {
        std::lock_guard lock(m_dataMutex);
        const bool dvs = IsDvsLayout();
        const int count = m_record.U8(dvs ? veh::kDvsSensorCount : veh::kSensorCount);
        const size_t first = dvs ? veh::kDvsSensorNames : veh::kSensorNames;
        // Both limits are needed: the count comes from the server and may exceed the slots that
        // the record holds.
        if (index >= 0 && index < count && index < static_cast<int>(veh::kSensorNameCount)) {
            name = ServerText(m_record.Text(first + veh::kNameTextSize * index, veh::kNameTextSize));
        }
    }
    if (name.isEmpty()) name = LangText(kTextSensor) + QString::number(index + 1);
    return name;
}

QString CVehicleBase::GetShortText() const {
    const DevicePtr main = GetMainDevice();
    return main ? main->GetShortText() : QString();
}

// With UTF-8 texts this is the name extension, otherwise the short text of the vehicle's own
// record. GetShortText, by contrast, asks the main device.
QString CVehicleBase::GetSecondName() const {
    if (ServerTextsAreUtf8()) return RecordText(veh::kNameExt, veh::kNameExtSize);
    return RecordText(veh::kShortText, veh::kShortTextSize);
}

QString CVehicleBase::GetTextA() const {
    return RecordText(veh::kTextA, veh::kNameTextSize);
}
QString CVehicleBase::GetTextB() const {
    return RecordText(veh::kTextB, veh::kNameTextSize);
}
QString CVehicleBase::GetTextC() const {
    return RecordText(veh::kTextC, veh::kNameTextSize);
}
QString CVehicleBase::GetTextD() const {
    return RecordText(veh::kTextD, veh::kNameTextSize);
}
QString CVehicleBase::GetTextF() const {
    return RecordText(veh::kTextF, veh::kNameTextSize);
}
QString CVehicleBase::GetTextG() const {
    return RecordText(veh::kTextG, veh::kNameTextSize);
}

// With UTF-8 texts, text E may run on in a second field, and the two parts are joined. In the ANSI
// case the main field is read at its full width and the continuation is ignored.
QString CVehicleBase::GetTextE() const {
    std::lock_guard lock(m_dataMutex);
    if (ServerTextsAreUtf8()) {
        constexpr size_t kBase = veh::kNameTextSize - 1;
        return Utf8Text(JoinContinued(m_record.Text(veh::kTextE, kBase), kBase,
                                      m_record.Text(veh::kTextECont, veh::kTextEContSize)));
    }
    return AnsiText(m_record.Text(veh::kTextE, veh::kNameTextSize));
}

// ---- status

bool CVehicleBase::UpdateStatus(const VehiStatusRecord& record, bool newerOnly) {
    // The counts read the vehicle's own status for its alarm text only (its devices decide lost): a record that keeps
    // what the text reads (whichever of its devices sent it) changes none of them.
    if (m_status.Take(record, newerOnly) == CDevStatus::Taken::kStateChanged) NoteChanged();
    // By now the vehicle's own status has been offered the record, whether or not a device
    // matches. The return value tells only whether one of the devices has the record's idno.
    CAutoLock guard(&m_lock);
    const std::string_view devIdno = record.DevIdno();
    for (const DevicePtr& device : m_devices) {
        // Letter case is ignored here, while FindDeviceByIdno compares exactly. Only the first
        // match is updated, so a second device with the same idno would not receive the record.
        if (EqualsNoCase(device->GetIdno(), devIdno)) {
            device->UpdateStatus(record, newerOnly);
            return true;
        }
    }
    return false;
}

VehiStatusRecord CVehicleBase::GetStatus() const {
    return m_status.GetRecord();
}

bool CVehicleBase::IsStatusChanged() const {
    return m_status.IsChanged();
}

void CVehicleBase::ClearStatusChanged() {
    m_status.ClearChanged();
}

bool CVehicleBase::HasValidStatusTime() const {
    return m_status.HasValidTime();
}

void CVehicleBase::GetStatePair(int32_t& code, int32_t& detail) const {
    m_status.GetStatePair(code, detail);
}

// True as soon as one device is online, and false for a vehicle without devices.
bool CVehicleBase::IsOnline() const {
    CAutoLock guard(&m_lock);
    return std::any_of(m_devices.begin(), m_devices.end(), [](const DevicePtr& d) { return d->IsOnline() != 0; });
}

// Changes the main device only, so after setting 0 IsOnline can still be true through another
// device. Does nothing without devices.
void CVehicleBase::SetOnline(int32_t online) {
    if (const DevicePtr main = GetMainDevice()) main->SetOnline(online);
}

bool CVehicleBase::IsLost() const {
    return IsLost(model::LostClock::Now());
}

// One lost device is enough. The list is copied first so that the devices are tested without
// m_lock held. Passing the clock in lets a caller test many vehicles against the same moment.
bool CVehicleBase::IsLost(const model::LostClock& clock) const {
    const DeviceList devices = CopyDevices();
    return std::any_of(devices.begin(), devices.end(), [&clock](const DevicePtr& d) { return d->IsLost(clock); });
}

// Tests the vehicle's own status, not those of its devices, so the answer need not agree with
// IsLost.
bool CVehicleBase::GetLostInfo(uint32_t& packedTime, int64_t& elapsedSeconds) const {
    return LostTest(m_status, IsOnline(), packedTime, elapsedSeconds);
}

// For an offline vehicle it returns 0 and leaves text untouched.
int CVehicleBase::GetDiskFaultText(QString& text) const {
    if (!IsOnline()) return 0;
    return model::HasDiskFault(*this, text) ? 1 : 0;
}

// ---- address cache

QString CVehicleBase::GetAddress() const {
    const GpsRecord gps = m_status.GetRecord().Gps();
    // An invalid position hides even a cached address. Otherwise the cached address comes first,
    // and the text made from the position serves when there is none.
    if (gps.HasInvalidPositionFlag()) return LangText(kTextUnknownPosition);
    {
        std::lock_guard lock(m_dataMutex);
        if (!m_address.isEmpty()) return m_address;
    }
    return PositionText(gps);
}

// Has no coordinates to fall back on as GetAddress does: an empty city gives the unknown-position
// text.
QString CVehicleBase::GetCity() const {
    if (m_status.GetRecord().Gps().HasInvalidPositionFlag()) return LangText(kTextUnknownPosition);
    std::lock_guard lock(m_dataMutex);
    return m_city.isEmpty() ? LangText(kTextUnknownPosition) : m_city;
}

void CVehicleBase::SetAddress(const QString& address) {
    std::lock_guard lock(m_dataMutex);
    m_address = address;
}

void CVehicleBase::SetCity(const QString& city) {
    std::lock_guard lock(m_dataMutex);
    m_city = city;
}

int CVehicleBase::GetGeoState() const {
    std::lock_guard lock(m_dataMutex);
    return m_geoState;
}

void CVehicleBase::SetGeoState(int state) {
    std::lock_guard lock(m_dataMutex);
    m_geoState = state;
}

// Counts failures in a row. A success only resets the count; the address itself is stored through
// SetAddress.
void CVehicleBase::OnGeocodeResult(bool success) {
    std::lock_guard lock(m_dataMutex);
    if (success) {
        m_geoFailures = 0;
        return;
    }
    // The first and second failure keep the old address, and the third clears it, after which
    // GetAddress shows the position instead.
    if (++m_geoFailures > 2) m_address.clear();
}

bool CVehicleBase::HasNoAddressFailure() const {
    std::lock_guard lock(m_dataMutex);
    return m_geoFailures < 1;
}

void CVehicleBase::SetAddressPosition(int32_t longitude, int32_t latitude) {
    std::lock_guard lock(m_dataMutex);
    m_addressLongitude = longitude;
    m_addressLatitude = latitude;
}

// Compares exactly: a difference of one unit in either coordinate gives false.
bool CVehicleBase::IsAddressPosition(int32_t longitude, int32_t latitude) const {
    std::lock_guard lock(m_dataMutex);
    return m_addressLongitude == longitude && m_addressLatitude == latitude;
}

// Only the pointer is kept; nothing here frees it, so its lifetime stays with whoever set it.
void CVehicleBase::SetUserData(void* data) {
    std::lock_guard lock(m_dataMutex);
    m_userData = data;
}

void* CVehicleBase::GetUserData() const {
    std::lock_guard lock(m_dataMutex);
    return m_userData;
}

int CVehicleBase::GetUserMark() const {
    std::lock_guard lock(m_dataMutex);
    return m_userMark;
}

void CVehicleBase::SetUserMark(int mark) {
    std::lock_guard lock(m_dataMutex);
    m_userMark = mark;
}

// ---- devices

void CVehicleBase::AddDevice(const CDevBase& device) {
    // The list gets a clone, while AdoptDevice and SetDevices put the caller's own device pointers
    // into it.
    AdoptDevice(CloneDevice(device));
}

void CVehicleBase::AdoptDevice(DevicePtr device) {
    // The loops over m_devices dereference each entry unchecked, so a null must never enter the
    // list. Duplicates are not looked for.
    if (!device) return;
    {
        CAutoLock guard(&m_lock);
        m_devices.push_back(std::move(device));
    }
    // Called after the block has released m_lock, so the counter is never told with the device
    // list locked.
    NoteChanged();
}

void CVehicleBase::ClearDevices() {
    {
        CAutoLock guard(&m_lock);
        m_devices.clear();
    }
    NoteChanged();
}

// Takes the list over as it is, without the null test of AdoptDevice, so the caller must pass no
// null entries.
void CVehicleBase::SetDevices(const DeviceList& devices) {
    {
        CAutoLock guard(&m_lock);
        m_devices = devices;
    }
    NoteChanged();
}

// Copies the pointers, not the devices. The caller can walk the result without m_lock, but still
// sees later changes to the devices themselves.
DeviceList CVehicleBase::CopyDevices() const {
    CAutoLock guard(&m_lock);
    return m_devices;
}

int CVehicleBase::GetDeviceCount() const {
    CAutoLock guard(&m_lock);
    return static_cast<int>(m_devices.size());
}

namespace {
// Gives the first match in list order, or null. The caller holds m_lock for as long as the search
// runs.
template <class Pred>
DevicePtr FirstOf(const DeviceList& devices, Pred pred) {
    for (const DevicePtr& d : devices) {
        if (pred(*d)) return d;
    }
    return nullptr;
}
}  // namespace

DevicePtr CVehicleBase::FindDeviceByIdno(std::string_view devIdno) const {
    CAutoLock guard(&m_lock);
    return FirstOf(m_devices, [&](const CDevBase& d) { return d.GetIdno() == devIdno; });
}

DevicePtr CVehicleBase::FindDeviceById(int32_t devId) const {
    CAutoLock guard(&m_lock);
    return FirstOf(m_devices, [&](const CDevBase& d) { return d.GetId() == devId; });
}

// Prefers the first device with a valid position and otherwise returns the first in the list, so a
// result does not prove that a position exists. Null only for an empty list.
DevicePtr CVehicleBase::GetGpsDevice() const {
    CAutoLock guard(&m_lock);
    if (m_devices.empty()) return nullptr;
    DevicePtr d = FirstOf(m_devices, [](const CDevBase& d) { return d.GetStatus().Gps().IsPositionValid(); });
    return d ? d : m_devices.front();
}

// If no device says it is the main one, the first in the list stands in. Null therefore means that
// the vehicle has no devices, which is the case callers must handle.
DevicePtr CVehicleBase::GetMainDevice() const {
    CAutoLock guard(&m_lock);
    if (m_devices.empty()) return nullptr;
    DevicePtr d = FirstOf(m_devices, [](const CDevBase& d) { return d.IsMainDevice(); });
    return d ? d : m_devices.front();
}

// The index counts from 0 and HasChannel from 1, so index 0 looks for channel 1. Null when no
// device has the channel, with no fallback to the first one.
DevicePtr CVehicleBase::FindDeviceOfChannel(int index) const {
    CAutoLock guard(&m_lock);
    return FirstOf(m_devices, [&](const CDevBase& d) { return d.HasChannel(index + 1); });
}

DevicePtr CVehicleBase::FindDeviceOfKind6() const {
    CAutoLock guard(&m_lock);
    return FirstOf(m_devices, [](const CDevBase& d) { return d.GetKind() == 6; });
}

// Null both for an empty list and when every device is of kind 6.
DevicePtr CVehicleBase::FindDeviceNotOfKind6() const {
    CAutoLock guard(&m_lock);
    return FirstOf(m_devices, [](const CDevBase& d) { return d.GetKind() != 6; });
}

bool CVehicleBase::HasDeviceOfKind6() const {
    return FindDeviceOfKind6() != nullptr;
}

std::string CVehicleBase::GetMainDevIdno() const {
    const DevicePtr main = GetMainDevice();
    return main ? main->GetIdno() : std::string();
}

// Returns 0 when there is no device.
int32_t CVehicleBase::GetMainDevId() const {
    const DevicePtr main = GetMainDevice();
    return main ? main->GetId() : 0;
}

// ---- main-device questions

int CVehicleBase::GetKind() const {
    return AskMain([&](const CDevBase& d) { return d.GetKind(); });
}
int CVehicleBase::GetSubType() const {
    return AskMain([&](const CDevBase& d) { return d.GetSubType(); });
}
bool CVehicleBase::IsSubType(int subType) const {
    return AskMain([&](const CDevBase& d) { return d.IsSubType(subType); });
}
bool CVehicleBase::IsMainDevType1() const {
    return AskMain([&](const CDevBase& d) { return d.IsType1(); });
}
bool CVehicleBase::IsMainDevDvs() const {
    return AskMain([&](const CDevBase& d) { return d.IsDvs(); });
}
bool CVehicleBase::IsMainDevGpsKind() const {
    return AskMain([&](const CDevBase& d) { return d.IsGpsProtocol(); });
}
bool CVehicleBase::IsMainDevVideoKind() const {
    return AskMain([&](const CDevBase& d) { return d.IsVideoProtocol(); });
}
bool CVehicleBase::IsMainDevType4() const {
    return AskMain([&](const CDevBase& d) { return d.IsType4(); });
}
bool CVehicleBase::HasFeatureBit0() const {
    return AskMain([&](const CDevBase& d) { return d.HasFeatureBit0(); });
}
bool CVehicleBase::HasFeatureBit1() const {
    return AskMain([&](const CDevBase& d) { return d.HasFeatureBit1(); });
}
bool CVehicleBase::HasFeatureBit2() const {
    return AskMain([&](const CDevBase& d) { return d.HasFeatureBit2(); });
}
bool CVehicleBase::HasFeatureBit4() const {
    return AskMain([&](const CDevBase& d) { return d.HasFeatureBit4(); });
}
bool CVehicleBase::HasFeatureBit4V2() const {
    return AskMain([&](const CDevBase& d) { return d.HasFeatureBit4V2(); });
}
bool CVehicleBase::HasFeatureBit6() const {
    return AskMain([&](const CDevBase& d) { return d.HasFeatureBit6(); });
}
bool CVehicleBase::HasFeatureBit7() const {
    return AskMain([&](const CDevBase& d) { return d.HasFeatureBit7(); });
}
// The number is passed on unchanged and counts from 1, unlike the index of FindDeviceOfChannel,
// which searches all devices.
bool CVehicleBase::HasChannel(int number) const {
    return AskMain([&](const CDevBase& d) { return d.HasChannel(number); });
}
bool CVehicleBase::HasIo(int number) const {
    return AskMain([&](const CDevBase& d) { return d.HasIo(number); });
}
bool CVehicleBase::HasListItem3(int number) const {
    return AskMain([&](const CDevBase& d) { return d.HasListItem3(number); });
}

// This bit and bit 5 are looked for on every device instead of going through AskMain. The copied
// list keeps m_lock free during the calls, and no devices gives false.
bool CVehicleBase::AnyHasFeatureBit3() const {
    const DeviceList devices = CopyDevices();
    return std::any_of(devices.begin(), devices.end(), [](const DevicePtr& d) { return d->HasFeatureBit3(); });
}

bool CVehicleBase::AnyHasFeatureBit5() const {
    const DeviceList devices = CopyDevices();
    return std::any_of(devices.begin(), devices.end(), [](const DevicePtr& d) { return d->HasFeatureBit5(); });
}

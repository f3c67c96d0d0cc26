#pragma once

// A device (terminal) of a vehicle: its DevListDevice record, the channel, IO and third number sets parsed
// from the record's lists, its own status holder and address cache. CDevMDVR (every type but 3) and CDevDvs
// (type 3) read the type-dependent body.
//
// A device has one leaf lock over its record and members; its status holder has its own. A device takes
// the vehicle registry's and its vehicle's locks (for channel and IO names) only while it holds none of
// its own. Every change of its record, online value or what the fleet counts read of its status is noted in the fleet
// counter's journal (a leaf lock, taken while it holds none of its own); so is a renewed status while the device is
// offline.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "model/DevStatus.h"
#include "model/FleetStatusCounter.h"
#include "model/ModelRecords.h"
#include "model/StatusText.h"

namespace model {
struct LostClock;
}  // namespace model

class CVehicleBase;

class CDevBase {
public:
    CDevBase() = default;
    virtual ~CDevBase() = default;
    CDevBase(const CDevBase&) = delete;
    CDevBase& operator=(const CDevBase&) = delete;

    // Whether its changes go to the fleet counter's journal (they do from the start). A downloaded device is not yet
    // in a registry, and the counter counts afresh whenever a registry takes another fleet: the download turns its
    // notes off, and the registry that takes the object itself turns them on again before it installs it.
    void SetChangesNoted(bool noted);

    // ---- record
    // Copies the record and rebuilds the three number sets from its lists.
    void SetDevInfo(const model::DevListDevice& record);
    model::DevListDevice GetDevInfo() const;
    int32_t GetId() const;
    // The device IDNO: its key in the device registry and in status records.
    std::string GetIdno() const;
    std::string GetIdnoPointer() const { return GetIdno(); }
    // The owning vehicle's IDNO field (server version 2).
    std::string GetVehicleIdno() const;
    std::string GetShortTextRaw() const;
    int32_t GetDevType() const;
    int32_t GetAuxValue() const;
    int GetKind() const;
    void SetKind(uint8_t kind);
    int GetSubType() const;
    void SetSubType(uint8_t subType);
    int GetKindDetail2() const;
    void SetKindDetail2(uint8_t value);
    bool IsMainDevice() const;
    int32_t IsOnline() const;
    void SetOnline(int32_t online);
    void SetStateValues(uint8_t byte1, uint8_t byte2, int32_t value1, int32_t value2);

    // ---- kinds
    bool IsType1() const;
    bool IsDvs() const;
    bool IsType4() const;
    bool IsGpsProtocol() const;
    bool IsVideoProtocol() const;
    bool IsKind1() const;
    bool IsKind6() const;
    bool IsKind6Check() const { return IsKind6(); }
    // Kind 1 and the given sub-type.
    bool IsSubType(int subType) const;

    // ---- numbering (channel and IO numbers are 1-based members of the sets)
    int GetChannelCount() const;
    int GetIoCount() const;
    bool HasChannel(int number) const;
    bool HasIo(int number) const;
    bool HasListItem3(int number) const;
    bool HasFeatureBit0() const;
    bool HasFeatureBit1() const;
    bool HasFeatureBit2() const;
    bool HasFeatureBit3() const;
    bool HasFeatureBit4() const;
    bool HasFeatureBit4V2() const;
    bool HasFeatureBit5() const;
    bool HasFeatureBit6() const;
    bool HasFeatureBit7() const;
    // The device reports a fuel level (feature bit 7 with server version 2, else bit 0).
    bool HasFuelSensor() const { return HasFeatureBit7(); }

    // ---- texts
    // The owning vehicle, found in the vehicle registry (key: the vehicle IDNO field with server version
    // 2, else the device's own IDNO); null when it is not registered.
    std::shared_ptr<CVehicleBase> FindVehicle() const;
    QString GetVehicleName() const;
    QString GetIdnoText() const;
    // Channel index 0-based within this device; names come from the vehicle, where a non-main device's
    // channels follow the main device's.
    QString GetChannelName(int index) const;
    QString GetIoName(int index) const;
    QString GetShortText() const;
    QString GetLongText() const;
    virtual QString GetSensorName(int index) const;
    virtual QString GetTextA() const { return {}; }
    virtual QString GetTextB() const { return {}; }
    virtual QString GetTextC() const { return {}; }
    virtual QString GetTextD() const { return {}; }
    virtual QString GetTextE() const { return {}; }
    // The device's own IO names and count, read from its body.
    virtual QString GetOwnIoName(int index) const = 0;
    virtual int GetOwnIoCount() const = 0;
    QString GetTerminalMode() const;
    QString GetTerminalTextA() const;
    QString GetTerminalTextB() const;
    QString GetTerminalTextD() const;
    QString GetTerminalSwitch() const;
    QString GetTerminalExtra() const { return {}; }

    // ---- status
    bool UpdateStatus(const model::VehiStatusRecord& record, bool newerOnly);
    model::VehiStatusRecord GetStatus() const;
    model::VehiStatusRecord GetStatusRecord() const { return GetStatus(); }
    bool IsStatusChanged() const;
    void ClearStatusChanged();
    bool HasValidStatusTime() const;
    int32_t GetStateCode() const;
    void GetStatePair(int32_t& code, int32_t& detail) const;
    void SetStatePair(int32_t code, int32_t detail);
    bool HasStateCode256() const;
    bool IsLost() const;
    bool IsLost(const model::LostClock& clock) const;
    bool GetLostInfo(uint32_t& packedTime, int64_t& elapsedSeconds) const;
    // The local second (the clock's) from which the device is lost while nothing changes; none when it is
    // online, has no valid time or there is no lost time.
    std::optional<int64_t> LostDueSeconds(const model::LostClock& clock) const;
    bool HasOption(int) const { return false; }

    // ---- address cache
    virtual QString GetAddress() const;
    QString GetCity() const;
    void SetAddress(const QString& address);
    void SetCity(const QString& city);
    int GetGeoState() const;
    void SetGeoState(int state);
    void OnGeocodeResult(bool success);

    void SetUserData(void* data);
    void* GetUserData() const;
    // The dotted text of an IPv4 address given in network byte order, and the value that came with it.
    void SetNetAddress(uint32_t addressNetworkOrder, uint32_t value);
    QString GetNetAddress() const;
    uint32_t GetNetValue() const;
    // Commands 14/15 set/clear the light bit of the channel, 16/17 the wiper bit.
    void SetPtzState(int command, int channel);
    // which 0: light, 1: wiper; any other: 0.
    int GetPtzState(int which, int channel) const;

protected:
    QString BodyText(size_t offset, size_t width) const;
    // Tells the fleet counter's journal that this device changed (and what).
    void NoteChanged(CFleetStatusCounter::DeviceChange change = CFleetStatusCounter::DeviceChange::kOther) const;
    uint8_t BodyByte(size_t offset) const;
    QString CachedAddress() const;

private:
    std::atomic<bool> m_bChangesNoted{true};
    mutable std::mutex m_mutex;  // leaf lock: guards the members below
    model::DevListDevice m_record;
    // Sorted, each number once: one block per list, where a set took a node per number of each of a fleet's devices.
    std::vector<int> m_channels;
    std::vector<int> m_ios;
    std::vector<int> m_items3;
    QString m_address;
    QString m_city;
    int m_geoState = 0;
    int m_geoFailures = 0;
    uint32_t m_lightMask = 0;
    uint32_t m_wiperMask = 0;
    QString m_netAddress;
    uint32_t m_netValue = 0;
    void* m_userData = nullptr;

    CDevStatus m_status{model::kDeviceStatusFollowed};
};

using DevicePtr = std::shared_ptr<CDevBase>;

namespace model {
// The shared lost test: valid time, offline, and older than the lost-time setting.
bool LostTest(const CDevStatus& status, bool online, uint32_t& packedTime, int64_t& elapsedSeconds);
bool LostTest(const CDevStatus& status, bool online, const LostClock& clock, uint32_t& packedTime,
              int64_t& elapsedSeconds);
// The clock's second from which LostTest holds while nothing changes; none when it never does.
std::optional<int64_t> LostDue(const CDevStatus& status, bool online, const LostClock& clock);
}  // namespace model

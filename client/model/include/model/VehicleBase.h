#pragma once

// A vehicle of the fleet: its DevListVehicle record, its devices (shared with whoever holds them), its own
// status holder and its address cache.
//
// Locks: m_lock (the vehicle lock, a CMutexLock) guards the device list; m_dataMutex is a leaf lock over
// the record and the address members. Order: vehicle lock, then a device's or status holder's leaf lock;
// the data lock is never held while another lock is taken. A change of its status or devices is noted in the
// fleet counter's journal (a leaf lock).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include "foundation/AutoLock.h"
#include "foundation/MutexLock.h"
#include "model/DevStatus.h"
#include "model/ModelRecords.h"
#include "model/StatusText.h"

namespace model {
struct LostClock;
}  // namespace model

class CDevBase;
using DevicePtr = std::shared_ptr<CDevBase>;
using DeviceList = std::vector<DevicePtr>;

class CVehicleBase {
public:
    CVehicleBase() = default;
    virtual ~CVehicleBase() = default;
    CVehicleBase(const CVehicleBase&) = delete;
    CVehicleBase& operator=(const CVehicleBase&) = delete;

    // Whether its changes go to the fleet counter's journal; as CDevBase::SetChangesNoted.
    void SetChangesNoted(bool noted);

    // ---- record
    model::DevListVehicle GetInfo() const;
    void SetInfo(const model::DevListVehicle& record);
    // Applies a vehicle-change record: common fields, and the video body (device type 1) or the DVS body
    // (type 3) by the change's device type. Reads only inside the 672 bytes of the change record.
    void MergeNetInfo(const model::DevChangeVehicle& change);

    // The registry key: the vehicle IDNO under which it was downloaded (at most 127 bytes kept).
    std::string GetIdno() const;
    void SetIdno(std::string_view vehicleIdno);
    int32_t GetId() const;
    int GetChannelCount() const;
    int32_t GetDevType() const;
    int32_t GetAuxValue() const;
    int GetIconType() const;
    int32_t GetGroupId() const;
    void SetGroupId(int32_t groupId);
    int GetIoCount() const;
    void SetKind(uint8_t kind);
    void SetStateValues(uint8_t byte1, uint8_t byte2, int32_t value1, int32_t value2);

    // ---- texts
    QString GetDisplayName() const;
    // Server version 2: the main device's vehicle name; otherwise the main device's IDNO text.
    QString GetDeviceText() const;
    // Channel index 0-based; the name of the vehicle's numbering across all its devices.
    QString GetChannelName(int index) const;
    QString GetIoName(int index) const;
    QString GetSensorName(int index) const;
    QString GetShortText() const;
    QString GetSecondName() const;
    QString GetTextA() const;
    QString GetTextB() const;
    QString GetTextC() const;
    QString GetTextD() const;
    QString GetTextE() const;
    QString GetTextF() const;
    QString GetTextG() const;

    // ---- registration texts by what they mean to the operator
    QString GetSim() const { return GetShortText(); }
    QString GetVehicleNumber() const { return GetDeviceText(); }
    QString GetCompany() const { return GetTextE(); }
    QString GetDriverName() const { return GetTextF(); }
    QString GetDriverPhone() const { return GetTextG(); }
    QString GetPlateBrand() const { return GetTextA(); }
    QString GetPlateType() const { return GetTextB(); }
    QString GetVehicleNature() const { return GetTextC(); }
    QString GetAddressText() const { return GetAddress(); }

    // ---- status
    // Updates the vehicle's own holder, then (under the vehicle lock) the first device whose IDNO equals
    // the record's device IDNO without regard to case. True when a device took the record.
    bool UpdateStatus(const model::VehiStatusRecord& record, bool newerOnly);
    model::VehiStatusRecord GetStatus() const;
    model::VehiStatusRecord GetStatusRecord() const { return GetStatus(); }
    bool IsStatusChanged() const;
    void ClearStatusChanged();
    bool HasValidStatusTime() const;
    void GetStatePair(int32_t& code, int32_t& detail) const;
    bool HasStateCode256() const { return false; }
    bool HasExtraState() const { return false; }
    // True when any device is on line.
    bool IsOnline() const;
    void SetOnline(int32_t online);
    // True when one of the devices is lost.
    bool IsLost() const;
    bool IsLost(const model::LostClock& clock) const;
    // The lost test on the vehicle's own status: offline, a valid time, and older than the lost time.
    bool GetLostInfo(uint32_t& packedTime, int64_t& elapsedSeconds) const;

    // Online: the disk-fault test of the status texts (HasDiskFault), which writes the fault items into the
    // text and returns the fault flag; offline: 0 and the text untouched.
    int GetDiskFaultText(QString& text) const;

    // ---- address cache
    QString GetAddress() const;
    QString GetCity() const;
    void SetAddress(const QString& address);
    void SetCity(const QString& city);
    int GetGeoState() const;
    void SetGeoState(int state);
    void OnGeocodeResult(bool success);
    bool HasNoAddressFailure() const;
    void SetAddressPosition(int32_t longitude, int32_t latitude);
    bool IsAddressPosition(int32_t longitude, int32_t latitude) const;

    void SetUserData(void* data);
    void* GetUserData() const;
    // The alarm mark the monitor list sets while the vehicle's status carries an alarm text (0 or 1).
    int GetUserMark() const;
    void SetUserMark(int mark);

    // ---- devices (the list holds shared references; a removed device lives on while a holder keeps it)
    // Appends a clone of the device (CloneDevice); the caller keeps its own object.
    void AddDevice(const CDevBase& device);
    // Appends the device object itself, shared with whoever else holds it (the first load's one object per
    // device).
    void AdoptDevice(DevicePtr device);
    void ClearDevices();
    void SetDevices(const DeviceList& devices);
    DeviceList CopyDevices() const;
    // Calls visit(const DevicePtr&) for each device under the vehicle lock, without a copy of the list (a walk over a
    // whole fleet); visit may take a device's lock and no other.
    template <class Visit>
    void ForEachDevice(Visit visit) const {
        CAutoLock guard(&m_lock);
        for (const DevicePtr& device : m_devices) visit(device);
    }
    int GetDeviceCount() const;
    // Exact byte comparison of the device IDNO.
    DevicePtr FindDeviceByIdno(std::string_view devIdno) const;
    DevicePtr FindDeviceById(int32_t devId) const;
    // The first device whose status has a usable position, else the first device.
    DevicePtr GetGpsDevice() const;
    // The first device flagged as main device, else the first device; null without devices.
    DevicePtr GetMainDevice() const;
    // The device that has channel number index + 1.
    DevicePtr FindDeviceOfChannel(int index) const;
    DevicePtr FindDeviceOfKind6() const;
    DevicePtr FindDeviceNotOfKind6() const;
    bool HasDeviceOfKind6() const;
    std::string GetMainDevIdno() const;
    int32_t GetMainDevId() const;

    // ---- questions answered by the main device (false, 0 or empty without a device)
    int GetKind() const;
    int GetSubType() const;
    // Kind 1 and the given sub-type.
    bool IsSubType(int subType) const;
    bool IsMainDevType1() const;
    bool IsMainDevDvs() const;
    bool IsMainDevGpsKind() const;
    bool IsMainDevVideoKind() const;
    bool IsMainDevType4() const;
    bool HasFeatureBit0() const;
    bool HasFeatureBit1() const;
    bool HasFeatureBit2() const;
    bool HasFeatureBit4() const;
    bool HasFeatureBit4V2() const;
    bool HasFeatureBit6() const;
    bool HasFeatureBit7() const;
    bool AnyHasFeatureBit3() const;
    bool AnyHasFeatureBit5() const;
    bool HasChannel(int number) const;
    bool HasIo(int number) const;
    bool HasListItem3(int number) const;

private:
    // The main device's answer; the answer type's zero value without a device.
    template <class F>
    auto AskMain(F ask) const -> decltype(ask(std::declval<const CDevBase&>())) {
        const DevicePtr main = GetMainDevice();
        return main ? ask(*main) : decltype(ask(*main)){};
    }
    bool IsDvsLayout() const;  // record device type 3; call with m_dataMutex held
    QString RecordText(size_t offset, size_t width) const;
    // Tells the fleet counter's journal that this vehicle changed; call with none of its locks held.
    void NoteChanged() const;

    std::atomic<bool> m_bChangesNoted{true};
    mutable CMutexLock m_lock;  // the vehicle lock: guards m_devices
    DeviceList m_devices;

    mutable std::mutex m_dataMutex;  // leaf lock: guards the members below
    model::DevListVehicle m_record;
    std::string m_idno;
    QString m_address;
    QString m_city;
    int m_geoState = 0;
    int m_geoFailures = 0;
    int32_t m_addressLongitude = 0;
    int32_t m_addressLatitude = 0;
    void* m_userData = nullptr;
    int m_userMark = 0;

    CDevStatus m_status{model::kVehicleStatusFollowed};
};

using VehiclePtr = std::shared_ptr<CVehicleBase>;

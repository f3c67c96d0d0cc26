/*
 * Keeps a live status subscription for a set of devices and writes each usable status into the
 * models. Adding a device opens the library handle when needed; m_devices mirrors what is
 * subscribed on that handle and is emptied with it. A status comes in through RunningCallback, is
 * parsed, has its position converted for the current map, and then updates the device and its
 * vehicle. m_lock guards the device set and the notify target.
 */
#include "devtree/status/VehicleRunning.h"

#include <algorithm>

#include "devtree/DevTreeServices.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LangMgr.h"
#include "model/DevBase.h"
#include "model/GpsConvert.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

CVehicleRunning::~CVehicleRunning() {
    // Before Close, because the library can only drop devices while the handle is open.
    DelAllDevices();
    Close();
}

// Returns 0 only when this call opened the subscription; 1 means it was already open or no handle
// was given, and any other value is the library's start result.
int CVehicleRunning::Open() {
    if (m_handle != nullptr) return 1;
    const DevTreeServices& s = GetDevTreeServices();
    void* handle = nullptr;
    s.vrOpenVehiRun(&handle);
    if (handle == nullptr) return 1;
    s.vrSetRunningCB(handle, this, &CVehicleRunning::RunningCallback);
    const int started = s.vrStartVRChan(handle);
    if (started != 0) {
        // m_handle is set only after a successful start, so a failed one has to undo its own steps
        // here.
        s.vrSetRunningCB(handle, nullptr, nullptr);
        s.vrCloseVehiRun(handle);
        return started;
    }
    m_handle = handle;
    return 0;
}

int CVehicleRunning::Close() {
    // Makes the next status read the language anew.
    m_language = -1;
    if (m_handle == nullptr) return 1;
    const DevTreeServices& s = GetDevTreeServices();
    // The callback is taken off first, then the channel is stopped and the handle closed.
    s.vrSetRunningCB(m_handle, nullptr, nullptr);
    s.vrStopVRChan(m_handle);
    s.vrCloseVehiRun(m_handle);
    m_handle = nullptr;
    // The library's subscription went with the handle: the next adds subscribe each device anew.
    CAutoLock guard(&m_lock);
    m_devices.clear();
    return 0;
}

bool CVehicleRunning::IsOpen() const {
    return m_handle != nullptr;
}

// Returns 0 after a new subscription, 1 when the handle was open and the id already in the set,
// and the result of Open when there is still no handle.
int CVehicleRunning::AddDevice(int32_t deviceId, const std::string& deviceIdno) {
    const int opened = m_handle == nullptr ? Open() : 1;
    if (m_handle == nullptr) return opened;
    {
        CAutoLock guard(&m_lock);
        if (m_devices.count(deviceId) != 0) return opened;
        m_devices.insert(deviceId);
    }
    GetDevTreeServices().vrAddDevice(m_handle, deviceId, deviceIdno.c_str());
    return 0;
}

void CVehicleRunning::AddDevices(const std::map<int32_t, std::shared_ptr<CDevBase>>& devices) {
    for (const auto& [id, device] : devices) {
        if (device) AddDevice(device->GetId(), device->GetIdno());
    }
}

int CVehicleRunning::DelDevice(int32_t deviceId) {
    CAutoLock guard(&m_lock);
    // An id that is not in the set gives 1 and does not reach the library.
    if (m_handle == nullptr || m_devices.erase(deviceId) == 0) return 1;
    GetDevTreeServices().vrDelDevice(m_handle, deviceId);
    return 0;
}

void CVehicleRunning::DelAllDevices() {
    CAutoLock guard(&m_lock);
    if (m_handle != nullptr) {
        for (int32_t id : m_devices) GetDevTreeServices().vrDelDevice(m_handle, id);
    }
    m_devices.clear();
}

// Brings the subscriptions in line with the list in slices: start with next at 0 and pass the
// returned value back until it equals the list size. The list must be in ascending id order
// without null entries. With 1, 3, 5 subscribed and 2, 3, 4 listed and wanted, 1 is dropped, 2
// noted, 3 kept, 4 noted, and 5 dropped at the end, which leaves 2, 3, 4.
size_t CVehicleRunning::SyncDevices(const std::vector<std::shared_ptr<CDevBase>>& list, size_t next, size_t count,
                                    const std::function<bool(const CDevBase&)>& wanted) {
    const size_t end = std::min(list.size(), next + count);
    // Gathered during the walk and added after it, since AddDevice takes the lock itself and would
    // change the set under the iterator. The pointers stay good because the list holds the
    // devices.
    std::vector<const CDevBase*> added;
    {
        // The set and the list are walked side by side, both in id order.
        CAutoLock guard(&m_lock);
        const auto erase = [this](std::set<int32_t>::iterator it) {
            if (m_handle != nullptr) GetDevTreeServices().vrDelDevice(m_handle, *it);
            return m_devices.erase(it);
        };
        // A later slice goes on after the last id already handled, so what earlier slices added is
        // not visited again.
        auto it = next == 0 ? m_devices.begin() : m_devices.upper_bound(list[next - 1]->GetId());
        for (; next < end; ++next) {
            const CDevBase& device = *list[next];
            const int32_t id = device.GetId();
            while (it != m_devices.end() && *it < id) it = erase(it);  // no longer in the fleet
            const bool subscribed = it != m_devices.end() && *it == id;
            // Equal means nothing to do: either wanted and subscribed, or neither.
            if (wanted(device) == subscribed) {
                if (subscribed) ++it;
            } else if (subscribed) {
                it = erase(it);
            } else {
                added.push_back(&device);
            }
        }
        // Only after the last slice is it certain that the ids left over are not in the list.
        if (next == list.size()) {
            while (it != m_devices.end()) it = erase(it);
        }
    }
    // Opens the subscription when needed, as each add does.
    for (const CDevBase* device : added) AddDevice(device->GetId(), device->GetIdno());
    return next;
}

bool CVehicleRunning::HasDevice(int32_t deviceId) const {
    CAutoLock guard(&m_lock);
    return m_devices.count(deviceId) != 0;
}

bool CVehicleRunning::IsEmpty() const {
    CAutoLock guard(&m_lock);
    return m_devices.empty();
}

// The visitor runs with the lock held, so it should be short, and the set must not be used after
// it returns.
void CVehicleRunning::VisitDevices(const std::function<void(const std::set<int32_t>&)>& visit) {
    CAutoLock guard(&m_lock);
    visit(m_devices);
}

void CVehicleRunning::SetNotify(HWND window, UINT messageBase) {
    CAutoLock guard(&m_lock);
    m_notify = window;
    m_messageBase = messageBase;
}

HWND CVehicleRunning::GetNotifyWindow() const {
    CAutoLock guard(&m_lock);
    return m_notify;
}

// The value is kept until Close, so a change of language does not reach an open subscription.
int CVehicleRunning::Language() {
    int language = m_language;
    if (language < 0) {
        language = g_LangMgr.GetCurLang();
        m_language = language;
    }
    return language;
}

void CVehicleRunning::RunningCallback(const void* pRecord, void* pUser) {
    // pUser is the object that Open registered.
    if (pRecord == nullptr || pUser == nullptr) return;
    // The library hands over at least a whole status record.
    const auto record = model::ParseRecord<model::VehiStatusRecord>(
        std::span<const uint8_t>(static_cast<const uint8_t*>(pRecord), model::kVehiStatusRecordSize));
    if (record) static_cast<CVehicleRunning*>(pUser)->OnRunningData(*record);
}

// Without a notify window the status is dropped and the models stay as they were; a status of an
// unknown device is dropped too.
void CVehicleRunning::OnRunningData(const model::VehiStatusRecord& source) {
    if (GetNotifyWindow() == nullptr) return;
    // A copy, because the position is rewritten below and the source is const.
    model::VehiStatusRecord record = source;
    const std::string idno(record.DevIdno());
    const auto device = g_VMgrDevice.FindDeviceByIdno(idno);
    if (!device) return;
    model::GpsRecord gps = record.Gps();
    CGpsConvert::ConvertPositionFor(gps, g_ConfigLumivoINI.GetMapType(), Language());
    // Put back before the updates, so the device and the vehicle get the same converted position.
    record.SetGps(gps);
    device->UpdateStatus(record, true);
    // A device without a vehicle is normal here: its own status is still kept.
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(idno)) vehicle->UpdateStatus(record, true);
}

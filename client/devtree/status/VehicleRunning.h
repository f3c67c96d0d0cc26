#pragma once

// The one running-data subscription of the program: the network client library's live running records of
// a chosen set of devices, written straight into the fleet model (the device's status and its vehicle's,
// each only when newer). No window message: windows see running data through the model's changed marks.
//
// Set-up and the device set are the UI thread's; records arrive on the library's subscription thread and are
// taken only while a notify window is registered. After Close returns no record reaches the model.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/MutexLock.h"
#include "foundation/StaticObject.h"
#include "platform/WinTypes.h"

class CDevBase;
namespace model {
struct VehiStatusRecord;
}

class CVehicleRunning : public CStaticObject<CVehicleRunning> {
public:
    CVehicleRunning() = default;
    ~CVehicleRunning() override;

    // 1 when open already; else opens, sets the callback and starts; a failed start closes again and returns
    // the start's result; 0 when running.
    int Open();
    // 1 when closed; else clears the callback, stops and closes, and empties the subscribed set: 0.
    int Close();
    bool IsOpen() const;
    // Opens when needed; 0 when the device is now subscribed, else the open result (1 when the subscription
    // was open already and the device subscribed before: nothing is sent twice).
    int AddDevice(int32_t deviceId, const std::string& deviceIdno);
    // Every non-null device of the map, in map order.
    void AddDevices(const std::map<int32_t, std::shared_ptr<CDevBase>>& devices);
    // 0 removed, 1 when not open or not subscribed.
    int DelDevice(int32_t deviceId);
    // Removes every subscribed device (also with no subscription open) and empties the set.
    void DelAllDevices();
    // Brings the subscribed set a part of the way to the wanted devices of list (a registry's, in id order), so a
    // fleet's set is changed in steps rather than emptied and made anew: takes list[next] up to count devices,
    // each after removing the subscribed ids between it and the one before (devices the list no longer holds),
    // and only what changes reaches the library. Returns the next device to take; once it is list's size, the
    // subscribed ids above its last are gone too. Changes made between the calls stand where the walk has passed
    // and are judged again where it has not.
    size_t SyncDevices(const std::vector<std::shared_ptr<CDevBase>>& list, size_t next, size_t count,
                       const std::function<bool(const CDevBase&)>& wanted);
    bool HasDevice(int32_t deviceId) const;
    bool IsEmpty() const;
    // Runs visit with the subscribed set while holding the subscription's lock (the monitor list's refresh).
    void VisitDevices(const std::function<void(const std::set<int32_t>&)>& visit);
    // Records are taken while a window is registered; base is the window's message base (kept, not used here).
    void SetNotify(HWND window, UINT messageBase);
    HWND GetNotifyWindow() const;

    // One running record of the library (104 bytes at least): its position converted for the map, then the
    // device's and the vehicle's status updated when newer. Any thread.
    void OnRunningData(const model::VehiStatusRecord& record);
    static void RunningCallback(const void* pRecord, void* pUser);

private:
    // The language of the position conversion: a settings file read, so read once while the subscription
    // runs (again after Close).
    int Language();

    std::atomic<int> m_language{-1};
    mutable CMutexLock m_lock;  // guards the set and the notify pair
    void* m_handle = nullptr;   // UI thread only
    HWND m_notify = nullptr;
    UINT m_messageBase = 0;
    std::set<int32_t> m_devices;
};

extern CVehicleRunning g_VehicleRunning;

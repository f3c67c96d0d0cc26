#pragma once

#include <map>
#include <string>

#include "ISubsChannel.h"
#include "linkara/linkara.h"
#include "netcommon/NetLock.h"

namespace linkara {

// The vehicle-running subscription (kind 2): devices are added and removed by key; every change resubscribes
// all entries in ascending key order. Records shorter than 40 bytes are dropped; the callback always gets at
// least a whole 104-byte status record (a shorter one is handed over zero-padded), since it has no length.
class CIVRVehiRun : public CISubsChannel {
public:
    static constexpr int kMinRecordSize = 40;
    static constexpr int kStatusRecordSize = 104;

    CIVRVehiRun();
    ~CIVRVehiRun() override;
    void SetCallback(void* user, VehiRunCallback callback);
    int AddDevice(int key, const char* idno);  // 0 added, 1 present
    int DelDevice(int key);                    // 0 removed, 1 absent

protected:
    void OnData(const void* record, int length, int value) override;

private:
    void Resubscribe();  // under m_lock

    netcommon::CNetLock m_lock;                // guards m_devices
    std::map<int32_t, std::string> m_devices;  // key -> device id (31 characters at most)
    VehiRunCallback m_callback = nullptr;
    void* m_user = nullptr;
};

}  // namespace linkara

#pragma once

#include <atomic>
#include <map>
#include <string>

#include "IOTalkback.h"
#include "netcommon/NetLock.h"

namespace streamora {

// Broadcast: talk-back audio to many devices at once. The device list (frame 22: count, then 44-byte records
// of device id and channel in key order) goes to the server on connect and whenever it changed since; a device
// added or removed while connected goes out at the next tick. Nothing received is played.
class CIOBroadcast : public CIOTalkback {
public:
    static constexpr size_t kDeviceRecordSize = 44;
    static constexpr size_t kDeviceIdChars = 39;

    CIOBroadcast();
    ~CIOBroadcast() override;

    // 0 added; 1 when present already or the device id does not fit its 40-byte field.
    int AddDevice(const char* pszDevIdno, int nChannel);
    // 0 removed; 1 when absent.
    int DelDevice(const char* pszDevIdno, int nChannel);
    size_t DeviceCount();

    void OnConnected() override;
    void OnRecvPack(const uint8_t* pFrame, const uint8_t* pPayload, int nPayloadLength) override;
    void OnTick() override;

private:
    void SendDeviceList();

    // guarded by m_devLock
    netcommon::CNetLock m_devLock;
    std::map<std::string, std::pair<std::string, int>> m_devices;  // "%s&%d" → (device id, channel)
    std::atomic<bool> m_bListChanged{false};
};

}  // namespace streamora

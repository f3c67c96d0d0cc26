#pragma once

#include "IDownRequest.h"

namespace linkara {

// The device list. With server version 2 (learnt at login, read when the request is sent): 2/76 -> 2/77, three
// counts (groups, vehicles, devices), then 104-byte groups (kind 1), 856-byte vehicles (kind 0) and 960-byte
// devices (kind 4) from offset 12. Older servers: 2/32 -> 2/33 (2/60 -> 2/61 with the char flag), two counts,
// then groups and vehicles from offset 8. Only whole records inside the reply are delivered.
class CIDownDevList : public CIDownRequest {
public:
    static constexpr size_t kGroupSize = 104;
    static constexpr size_t kVehicleSize = 856;
    static constexpr size_t kDeviceSize = 960;

    CIDownDevList();
    void SetCharEx(int flag);
    // The reply form to cut: the request sets it from the login's server version; tests and fuzzing set it here.
    void SetReplyForm(bool version2) { m_version2 = version2; }

protected:
    void PrepareRequest() override;
    void SAnalyDownRet(const uint8_t* reply, size_t length) override;

private:
    int m_charFlag = 0;
    bool m_version2 = false;  // the form of the request on the way (thread only)
};

}  // namespace linkara

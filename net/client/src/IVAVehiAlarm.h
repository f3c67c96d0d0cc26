#pragma once

#include "ISubsChannel.h"
#include "linkara/linkara.h"

namespace linkara {

// The vehicle-alarm subscription (kind 3). Records are checked for their full length before use: 748 bytes,
// 1420 for alarm type 131 and 1180 for type 132 (the 16-bit type at offset 144); shorter ones are dropped.
class CIVAVehiAlarm : public CISubsChannel {
public:
    static constexpr int kRecordSize = 748;

    CIVAVehiAlarm();
    // Subscribes the ids (cut to 31 characters) and the pseudo-device "@@NOTIFY_EVENT@@"; 0 or less clears. The
    // trace (ORVANE_NET_TRACE) names each id.
    void SetAlarmDevice(const char (*ids)[32], int count);
    void SetCallback(void* user, AlarmInfoCallback callback);

protected:
    void OnData(const void* record, int length, int value) override;

private:
    AlarmInfoCallback m_callback = nullptr;
    void* m_user = nullptr;
};

}  // namespace linkara

#pragma once

// The program's one vehicle-alarm subscription. The library calls back on its own thread with each record;
// the callback only sorts it into a kind, copies what that kind needs and posts the copy (lParam, an
// AlarmCopy* the receiver owns) with the kind (wParam) to the notify window. Nothing else is touched there,
// so the library's delivery thread is never held up by the user interface.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "alarm/dispatch/SubVehi.h"
#include "foundation/CallsInOrder.h"
#include "foundation/StaticObject.h"

// Kinds of posted records (wParam of WM_VEHICLE_ALARM).
constexpr int ALARM_KIND_EVENT = 5122;         // the first 748 bytes of an alarm or event record
constexpr int ALARM_KIND_VEHICLE_INFO = 5127;  // type 131: the 672-byte vehicle block, zero-filled to 724
constexpr int ALARM_KIND_EXTENDED = 5137;      // type 132: the whole 1180-byte record
constexpr int ALARM_KIND_SPECIAL = 5138;       // type 116, or 113 with sub-type 15..18: 748 bytes

// The heap copy a WM_VEHICLE_ALARM carries.
using AlarmCopy = std::vector<uint8_t>;

struct SortedAlarm {
    int kind = 0;
    AlarmCopy copy;
};

// The kind of a delivered record and the copy it posts; nothing for a record that is dropped: shorter than
// 748 bytes, a type 132 shorter than 1180 or a type 131 shorter than 1420 (its vehicle block would be cut).
std::optional<SortedAlarm> SortAlarmRecord(std::span<const uint8_t> record);

// The library's calls, installable for tests.
struct SubVehiAlarmCalls {
    int (*open)(void** handle) = nullptr;
    int (*setCallback)(void* handle, void* user, void (*callback)(const void*, int, void*)) = nullptr;
    int (*start)(void* handle) = nullptr;
    int (*stop)(void* handle) = nullptr;
    int (*close)(void* handle) = nullptr;
    int (*setDevices)(void* handle, const char (*ids)[32], int count) = nullptr;
};
// The network client library's functions.
SubVehiAlarmCalls LinkaraSubVehiAlarmCalls();

class CSubVehiAlarm : public CSubVehi, public CStaticObject<CSubVehiAlarm> {
public:
    CSubVehiAlarm();
    // Closes nothing: the main window stops the subscription before the program ends.
    ~CSubVehiAlarm() override = default;

    void Start() override;
    void Stop() override;
    // The library copies the list (a fleet's is tens of megabytes of fresh memory): the copy is made on a thread of
    // the subscription's own, in the order the lists come, and Stop waits for it. Lost before Start.
    void SetDevices(const DeviceIdnoArray& ids) override;

    // The library's callback (its thread): forwards to OnAlarmRecord of the user object.
    static void OnAlarmInfo(const void* record, int length, void* user);
    // Sorts, copies and posts; a failed post frees the copy.
    void OnAlarmRecord(const void* record, int length);

    void SetCalls(const SubVehiAlarmCalls& calls) { m_calls = calls; }

private:
    SubVehiAlarmCalls m_calls;
    CCallsInOrder m_handOver;  // the lists to the library
};

extern CSubVehiAlarm g_SubVehiAlarm;

/*
 * Takes alarm records from the linkara library and passes them to the user interface as posted
 * heap copies. Start opens a handle, registers OnAlarmInfo and starts the channel; each record
 * then goes through OnAlarmRecord to SortAlarmRecord, which picks the kind and cuts the copy, and
 * Post hands it to the notify window. Device lists travel the other way through m_handOver, so
 * Stop can wait for them before it closes the handle.
 */
#include "alarm/dispatch/SubVehiAlarm.h"

#include <algorithm>
#include <memory>

#include "linkara/linkara.h"
#include "model/AlarmRecord.h"
#include "model/ModelRecords.h"

namespace {

constexpr size_t kBase = model::kVehiAlarmRecordSize;
constexpr size_t kVehicleBlock = model::kVehiAlarmRecordSize131 - kBase;  // 672
constexpr size_t kVehicleInfoCopy = 724;
static_assert(kVehicleBlock == 672);

bool IsSpecial113(int16_t subType) {
    return subType >= 15 && subType <= 18;
}

}  // namespace

std::optional<SortedAlarm> SortAlarmRecord(std::span<const uint8_t> record) {
    // The type and sub-type are read only after the 748 bytes that hold them are known to be
    // there.
    if (record.size() < kBase) return std::nullopt;
    const int16_t type = model::ReadI16(record, model::alarm::kAlarmType);
    const int16_t subType = model::ReadI16(record, model::alarm::kSubType);
    SortedAlarm sorted;
    if (type == model::alarmtype::kVehicleChange) {
        // A cut delivery would hand the model a block of whatever lay behind it: dropped.
        if (record.size() < model::kVehiAlarmRecordSize131) return std::nullopt;
        sorted.kind = ALARM_KIND_VEHICLE_INFO;
        // The block fills bytes 0 to 671 of the copy; the 52 bytes from 672 to 723 stay zero.
        sorted.copy.assign(kVehicleInfoCopy, 0);
        std::copy_n(record.begin() + kBase, kVehicleBlock, sorted.copy.begin());
        return sorted;
    }
    if (type == model::alarmtype::kLongText) {
        if (record.size() < model::kVehiAlarmRecordSize132) return std::nullopt;
        sorted.kind = ALARM_KIND_EXTENDED;
        sorted.copy.assign(record.begin(), record.begin() + model::kVehiAlarmRecordSize132);
        return sorted;
    }
    const bool special = (type == model::alarmtype::kPlugin && IsSpecial113(subType)) || type == 116;
    sorted.kind = special ? ALARM_KIND_SPECIAL : ALARM_KIND_EVENT;
    sorted.copy.assign(record.begin(), record.begin() + kBase);
    return sorted;
}

SubVehiAlarmCalls LinkaraSubVehiAlarmCalls() {
    SubVehiAlarmCalls calls;
    calls.open = &LINKARA_VAOpenVehiAlarm;
    calls.setCallback = &LINKARA_VASetAlarmInfoCB;
    calls.start = &LINKARA_VAStartVAChan;
    calls.stop = &LINKARA_VAStopVAChan;
    calls.close = &LINKARA_VACloseVehiAlarm;
    calls.setDevices = &LINKARA_VASetAlarmDevice;
    return calls;
}

CSubVehiAlarm::CSubVehiAlarm() : m_calls(LinkaraSubVehiAlarmCalls()) {}

void CSubVehiAlarm::Start() {
    // The library's results are not checked: its functions refuse a null handle and do nothing.
    m_calls.open(&m_hHandle);
    // Registered before the channel starts, so the first record already finds its receiver.
    m_calls.setCallback(m_hHandle, this, &CSubVehiAlarm::OnAlarmInfo);
    m_calls.start(m_hHandle);
}

void CSubVehiAlarm::Stop() {
    m_handOver.Wait();  // no list goes to a handle closed, or to another that takes its address
    m_calls.stop(m_hHandle);
    m_calls.close(m_hHandle);
    m_hHandle = nullptr;
}

void CSubVehiAlarm::SetDevices(const DeviceIdnoArray& ids) {
    // The list is passed on as rows of 32 characters; an entry of another size would shift each id
    // after the first.
    static_assert(sizeof(DeviceIdnoEntry) == 32);
    // The job holds its own copies of the calls and the handle, so it does not read members that
    // Stop or SetCalls may change.
    m_handOver.Add([calls = m_calls, handle = m_hHandle, ids] {
        const bool none = !ids || ids->empty();
        calls.setDevices(handle, none ? nullptr : reinterpret_cast<const char(*)[32]>(ids->data()),
                         none ? 0 : static_cast<int>(ids->size()));
    });
}

void CSubVehiAlarm::OnAlarmInfo(const void* record, int length, void* user) {
    static_cast<CSubVehiAlarm*>(user)->OnAlarmRecord(record, length);
}

void CSubVehiAlarm::OnAlarmRecord(const void* record, int length) {
    if (record == nullptr || length <= 0) return;
    std::optional<SortedAlarm> sorted =
        SortAlarmRecord(std::span<const uint8_t>(static_cast<const uint8_t*>(record), static_cast<size_t>(length)));
    if (!sorted) return;
    auto copy = std::make_unique<AlarmCopy>(std::move(sorted->copy));
    // Once posted, the copy belongs to the receiver, which may already have freed it; release only
    // lets go of the pointer.
    if (Post(static_cast<WPARAM>(sorted->kind), reinterpret_cast<LPARAM>(copy.get()))) copy.release();
}

CSubVehiAlarm g_SubVehiAlarm;

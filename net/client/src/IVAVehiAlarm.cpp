/*
 * Subscribes a list of vehicle ids to alarms and passes each pushed alarm record to the registered
 * callback. SetAlarmDevice packs the ids into fixed-size entries and hands them to the base class,
 * which replaces the whole earlier list. Records come back through OnData, which checks their
 * length before any field is read.
 */
#include "IVAVehiAlarm.h"

#include <cstring>
#include <string>
#include <vector>

#include "netcommon/LogWriter.h"
#include "netcommon/NetUtil.h"
#include "netcommon/Wire.h"
#include "subcastra/subcastra.h"

namespace linkara {

namespace {
constexpr size_t kEntrySize = 36;
constexpr char kNotifyEvent[] = "@@NOTIFY_EVENT@@";
}  // namespace

CIVAVehiAlarm::CIVAVehiAlarm() : CISubsChannel(SUBCASTRA_KIND_ALARM) {}

void CIVAVehiAlarm::SetCallback(void* user, AlarmInfoCallback callback) {
    m_user = user;
    m_callback = callback;
}

void CIVAVehiAlarm::SetAlarmDevice(const char (*ids)[32], int count) {
    if (ids == nullptr || count <= 0) {
        SetDevices(nullptr, 0);
        netcommon::CLogWriter::GetInstance()->Print(2, "取消订阅车辆报警");
        return;
    }
    const size_t n = static_cast<size_t>(count);
    // A fleet's list (400,000 devices): one pass of copies with no text object, and the trace's line per device
    // only while tracing is on.
    const bool traced = netcommon::IsDebugTraceOn();
    // One entry more than there are ids: two ids give 3 * 36 = 108 bytes, with the pseudo-device
    // at offset 72. The zero fill ends each text and leaves the last four bytes of each entry
    // zero.
    std::vector<uint8_t> entries((n + 1) * kEntrySize, 0);
    for (size_t i = 0; i < n; ++i) {
        // At most 31 bytes are read and copied, so byte 31 of the entry stays zero even when the
        // id has no terminator.
        std::memcpy(&entries[i * kEntrySize], ids[i], strnlen(ids[i], 31));
        if (traced) netcommon::DebugTrace("订阅车辆报警[%.31s]", ids[i]);
    }
    netcommon::WriteText(&entries[n * kEntrySize], 32, kNotifyEvent, 31);
    SetDevices(entries.data(), count + 1);
}

void CIVAVehiAlarm::OnData(const void* record, int length, int) {
    if (record == nullptr || length < kRecordSize || m_callback == nullptr) return;
    const auto* p = static_cast<const uint8_t*>(record);
    // Reading offset 144 relies on the length check above; the two longer forms can only be told
    // apart after it.
    const uint16_t type = netcommon::ReadU16(p + 144);
    if ((type == 131 && length < 1420) || (type == 132 && length < 1180)) return;  // the longer forms
    const std::string idno = netcommon::ReadText(p, 32);
    if (type == 17) {
        netcommon::DebugTrace("订阅车辆报警[%s - 上线]", idno.c_str());
    } else if (type == 67) {
        netcommon::DebugTrace("订阅车辆报警[%s - 离线]", idno.c_str());
    } else {
        netcommon::DebugTrace("订阅车辆报警[%s - %d - %d]", idno.c_str(), type, netcommon::ReadU16(p + 146));
    }
    m_callback(record, length, m_user);
}

}  // namespace linkara

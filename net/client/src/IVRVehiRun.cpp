#include "IVRVehiRun.h"

#include <cstring>
#include <vector>

#include "netcommon/NetUtil.h"
#include "netcommon/Wire.h"
#include "subcastra/subcastra.h"

namespace linkara {

CIVRVehiRun::CIVRVehiRun() : CISubsChannel(SUBCASTRA_KIND_RUNNING) {}

CIVRVehiRun::~CIVRVehiRun() {
    StopWork();
    netcommon::CNetAutoLock lock(&m_lock);
    m_devices.clear();
}

void CIVRVehiRun::SetCallback(void* user, VehiRunCallback callback) {
    m_user = user;
    m_callback = callback;
}

int CIVRVehiRun::AddDevice(int key, const char* idno) {
    netcommon::CNetAutoLock lock(&m_lock);
    if (m_devices.count(key) != 0) return 1;
    m_devices[key] = std::string(idno, strnlen(idno, 31));
    Resubscribe();
    return 0;
}

int CIVRVehiRun::DelDevice(int key) {
    netcommon::CNetAutoLock lock(&m_lock);
    if (m_devices.erase(key) == 0) return 1;
    Resubscribe();
    return 0;
}

void CIVRVehiRun::Resubscribe() {
    if (m_devices.empty()) {
        SetDevices(nullptr, 0);
        return;
    }
    std::vector<uint8_t> entries(m_devices.size() * 36, 0);
    size_t i = 0;
    for (const auto& [key, idno] : m_devices) netcommon::WriteText(&entries[36 * i++], 32, idno, 31);
    SetDevices(entries.data(), static_cast<int>(m_devices.size()));
}

void CIVRVehiRun::OnData(const void* record, int length, int) {
    if (record == nullptr || length < kMinRecordSize) return;
    if (length < kStatusRecordSize) {
        uint8_t padded[kStatusRecordSize] = {};
        std::memcpy(padded, record, static_cast<size_t>(length));
        if (m_callback != nullptr) m_callback(padded, m_user);
    } else if (m_callback != nullptr) {
        m_callback(record, m_user);
    }
    const auto* p = static_cast<const uint8_t*>(record);
    netcommon::DebugTrace("CIVRVehiRun::DoSubscribeDataCB[DevIDNO:%s, Speed:%d]", netcommon::ReadText(p, 32).c_str(),
                          static_cast<int>(netcommon::ReadU32(p + 36) & 0x3FFF));
}

}  // namespace linkara

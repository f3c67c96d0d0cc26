/*
 * Keeps the set of devices a broadcast talks to and tells the server about it over the talk-back
 * connection. Callers' threads change the map under m_devLock and raise m_bListChanged; connecting
 * and the periodic tick turn a raised flag into one frame holding the whole list, so several
 * changes between two ticks cost one send. Connection handling and audio stay with the base class.
 */
#include "IOBroadcast.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "MediaConn.h"
#include "netcommon/NetUtil.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"
#include "streamora/streamora.h"

namespace streamora {

using netcommon::CNetAutoLock;

namespace {
using netcommon::kFrameDeviceList;
using netcommon::kFrameDeviceStatus;
constexpr size_t kListHead = 12;  // stream-frame head and the count

std::string DeviceKey(const std::string& devIdno, int nChannel) {
    // Device "A1" on channel 2 gives "A1&2". The map sorts these as text, so "A1&10" goes out
    // before "A1&2".
    return devIdno + "&" + std::to_string(nChannel);
}
}  // namespace

CIOBroadcast::CIOBroadcast() {
    m_nRequestType = 4;
}

CIOBroadcast::~CIOBroadcast() {
    // Stopped here, while the map and its lock still exist for a tick that is under way.
    StopTalkback();
    WaitStopped();
}

int CIOBroadcast::AddDevice(const char* pszDevIdno, int nChannel) {
    const std::string idno = pszDevIdno != nullptr ? pszDevIdno : "";
    if (idno.size() > kDeviceIdChars) return 1;  // would lose its terminator in the record
    std::string key = DeviceKey(idno, nChannel);
    auto device = std::make_pair(idno, nChannel);
    CNetAutoLock lock(&m_devLock);
    const auto [it, bAdded] = m_devices.emplace(std::move(key), std::move(device));
    if (!bAdded) return 1;
    // Also true when an emptied list gets a device again, which then renames the channel.
    if (m_devices.size() == 1) {
        try {
            SetDevIdno(idno.c_str());
        } catch (const std::bad_alloc&) {
            m_devices.erase(it);  // added only when all of it worked
            throw;
        }
    }
    // A device added while the list is with the server goes out at the next tick.
    m_bListChanged = true;
    return 0;
}

int CIOBroadcast::DelDevice(const char* pszDevIdno, int nChannel) {
    const std::string idno = pszDevIdno != nullptr ? pszDevIdno : "";
    CNetAutoLock lock(&m_devLock);
    if (m_devices.erase(DeviceKey(idno, nChannel)) == 0) return 1;
    m_bListChanged = true;
    return 0;
}

size_t CIOBroadcast::DeviceCount() {
    CNetAutoLock lock(&m_devLock);
    return m_devices.size();
}

void CIOBroadcast::SendDeviceList() {
    CMediaConn* pConn = MediaConn();
    // Leaves before the flag is cleared, so the change stays pending for a later connection.
    if (pConn == nullptr) return;
    std::vector<uint8_t> block;
    {
        CNetAutoLock lock(&m_devLock);
        // Cleared under the lock that guards the map: a concurrent change is either in this block
        // or raises the flag again.
        if (!m_bListChanged.exchange(false)) return;
        // Two devices give 12 + 2 × 44 = 100 bytes; 1489 give 65528, the most that pass the check
        // below.
        const size_t nTotal = kListHead + kDeviceRecordSize * m_devices.size();
        if (nTotal > 0xFFFF) return;  // more devices than one frame's 16-bit length can carry
        block.assign(nTotal, 0);
        netcommon::CStreamFrame::Build(block.data(), kFrameDeviceList, static_cast<uint16_t>(nTotal));
        netcommon::WriteU32(block.data() + 8, static_cast<uint32_t>(m_devices.size()));
        uint8_t* p = block.data() + kListHead;
        for (const auto& [key, device] : m_devices) {
            netcommon::WriteText(p, 40, device.first, kDeviceIdChars);
            netcommon::WriteU32(p + 40, static_cast<uint32_t>(device.second));
            p += kDeviceRecordSize;
        }
    }
    // Sent from the local copy with m_devLock released, so AddDevice and DelDevice never wait for
    // the send.
    pConn->SendBytes(block.data(), block.size());
}

void CIOBroadcast::OnConnected() {
    CIOTalkback::OnConnected();
    ReportMessage(STREAMORA_MSG_OK);
    // A new connection has not been given the list yet; without this an unchanged list would not
    // be sent after a reconnect.
    m_bListChanged = true;
    SendDeviceList();
}

void CIOBroadcast::OnTick() {
    CIOTalkback::OnTick();
    if (m_bListChanged.load()) SendDeviceList();
}

void CIOBroadcast::OnRecvPack(const uint8_t* pFrame, const uint8_t* pPayload, int nPayloadLength) {
    if (netcommon::CStreamFrame::TypeOf(pFrame[5]) != kFrameDeviceStatus || nPayloadLength < 40) return;
    const std::string device = netcommon::ReadText(pPayload, 36);
    netcommon::DebugTrace("CIOBroadcast::OnRecvPack Device:%s, Status:%d", device.c_str(),
                          static_cast<int>(netcommon::ReadU32(pPayload + 36)));
}

}  // namespace streamora

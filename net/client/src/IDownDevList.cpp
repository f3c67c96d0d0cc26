/*
 * Requests the device list in one of three forms and delivers the reply record by record.
 * PrepareRequest chooses the sub type and notes the reply form in m_version2, by which
 * SAnalyDownRet decides whether two or three counts lead the body.
 */
#include "IDownDevList.h"

#include "IDirLogin.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/NetUtil.h"
#include "netcommon/Wire.h"

namespace linkara {

CIDownDevList::CIDownDevList() : CIDownRequest(2, 32) {
    m_body.assign(4, 0);
    m_maxReplyLength = netcommon::kMaxDevListReplyLength;
}

void CIDownDevList::SetCharEx(int flag) {
    // For server version 2 the flag makes no difference: PrepareRequest takes 76 before it looks
    // at m_charFlag.
    if (CIDirLogin::GetInstance()->ServerVersion() == 2) return;
    m_charFlag = flag;
}

void CIDownDevList::PrepareRequest() {
    m_version2 = CIDirLogin::GetInstance()->ServerVersion() == 2;
    m_subType = m_version2 ? 76 : (m_charFlag != 0 ? 60 : 32);
    m_body.assign(4, 0);
}

void CIDownDevList::SAnalyDownRet(const uint8_t* reply, size_t length) {
    const size_t counts = m_version2 ? 3 : 2;
    if (length < counts * 4) return;
    const size_t sizes[3] = {kGroupSize, kVehicleSize, kDeviceSize};
    const int kinds[3] = {1, 0, 4};
    size_t offset = counts * 4;
    for (size_t section = 0; section < counts; ++section) {
        const int32_t count = static_cast<int32_t>(netcommon::ReadU32(reply + section * 4));
        for (int32_t i = 0; i < count; ++i) {
            // Version 2 counts of 1, 2 and 0 put the group at 12 and the vehicles at 116 and 972,
            // ending at 1828. Testing offset first keeps the subtraction from wrapping. A negative
            // count skips its section.
            if (offset > length || length - offset < sizes[section]) return;  // no whole record left
            const uint8_t* record = reply + offset;
            if (section == 0) {
                netcommon::DebugTrace("Compamny:%s", netcommon::ReadText(record + 4, 32).c_str());
            } else if (section == 1) {
                netcommon::DebugTrace("Vehilce:%s", netcommon::ReadText(record + 4, 32).c_str());
            } else {
                netcommon::DebugTrace("Relation:%s-%s-%d-%d", netcommon::ReadText(record + 4, 32).c_str(),
                                      netcommon::ReadText(record + 36, 32).c_str(),
                                      static_cast<int>(static_cast<int8_t>(record[256])),
                                      static_cast<int>(static_cast<int32_t>(netcommon::ReadU32(record + 264))));
            }
            DeliverDown(kinds[section], record);
            offset += sizes[section];
        }
    }
}

}  // namespace linkara

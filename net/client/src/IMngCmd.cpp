/*
 * Holds what commands of every kind share: the device id, the packet, the callback pair and the
 * result message. BuildPacket and FillMessage fix the frame, and the derived class fills it
 * through BodySize, BuildBody and ResultWord. Result words can be addresses inside the command, so
 * a message must not outlive it.
 */
#include "IMngCmd.h"

#include <cstring>

#include "RetryCount.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"

namespace linkara {

using namespace netcommon;

CIMngCmd::CIMngCmd(int kind, uint8_t mainType, uint16_t subType, const char* devIdno)
    : m_lastSend(GetTickCount()),
      m_retryCount(GetRetryCount()),
      m_kind(kind),
      m_mainType(mainType),
      m_subType(subType) {
    SetDevIdno(TextOf(devIdno));
}

void CIMngCmd::SetDevIdno(std::string_view text) {
    // Without a NUL, find gives the largest size_t and min falls back to the text's length.
    CopyBounded(m_devIdno, sizeof m_devIdno, text.substr(0, std::min(text.size(), text.find('\0'))));
}

intptr_t CIMngCmd::ResultWord(int index) const {
    return index == 0 ? reinterpret_cast<intptr_t>(m_devIdno) : 0;
}

void CIMngCmd::TakeAnswer(std::span<const uint8_t>) {}

bool CIMngCmd::BuildPacket(const char* session, uint16_t sequence) {
    const size_t bodySize = BodySize();
    if (bodySize > kCmdMaxDatagram - kCtrlHeaderSize) return false;
    // Zero-filling here lets a BuildBody leave gaps and padding unwritten.
    m_packet.assign(kCtrlHeaderSize + bodySize, 0);
    BuildBody(m_packet.data() + kCtrlHeaderSize);
    CCtrlHeader::Build(m_packet.data(), m_mainType, m_subType, static_cast<uint32_t>(m_packet.size()), session,
                       sequence);
    return true;
}

void CIMngCmd::SetCallback(void* user, CmdResultCallback callback) {
    CNetAutoLock lock(&m_lock);
    m_user = user;
    m_callback = callback;
}

void CIMngCmd::FillMessage(CmdResultMsg* msg, int result) const {
    msg->nKind = m_kind;
    msg->nResult = result;
    for (int i = 0; i < 6; ++i) msg->nWord[i] = ResultWord(i);
    msg->pCommand = static_cast<CLinkaraHandle*>(const_cast<CIMngCmd*>(this));
}

}  // namespace linkara

/*
 * Decides whether an Enter message may start a send.
 */
#include "command/messaging/EnterDebounce.h"

bool CEnterDebounce::OnEnter(uint32_t nowTick, bool sendEnabled) {
    // From tick 0xFFFFFF00 to 0x00000100 the unsigned difference is 512, so it passes.
    if (static_cast<uint32_t>(nowTick - m_nLastTick) < kIntervalMs || !sendEnabled) return false;
    m_nLastTick = nowTick;
    return true;
}

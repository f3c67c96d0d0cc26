/*
 * Answers each feature question with 0 or 1 from a fresh atomic load of the flag word.
 */
#include "services/SvrConfig.h"

#include "foundation/VersionsMgr.h"

void CSvrConfig::Set(const int32_t* pValue) {
    if (pValue) m_nFlags.store(*pValue);
}

int CSvrConfig::TestBit(int n) const {
    if (n < 0 || n > 31) return 0;
    // The unsigned cast makes bit 31 shift down as zeros: -1 gives 1 for every n.
    return static_cast<int>((static_cast<uint32_t>(m_nFlags.load()) >> n) & 1u);
}

int CSvrConfig::IsMapObjectsEnabled() const {
    return (TestBit(0) != 0 && g_VersionsMgr.IsClientBit17() == 0) ? 1 : 0;
}

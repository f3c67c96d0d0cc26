/*
 * Decides which page opens and which panes and tabs are available. Each answer combines up to
 * three sources: the module bytes, the client bits of g_VersionsMgr and the privilege test
 * installed by SetPrivilegeTest. LoadLayout fits the configured page to these and may itself clear
 * module bytes, so it runs again after SetModuleFlags has replaced them.
 */
#include "foundation/LayoutMgr.h"

#include <cstring>

#include "foundation/ConfigLumivoINI.h"
#include "foundation/VersionsMgr.h"

namespace {

CLayoutMgr::PrivilegeTest& PrivilegeHook() {
    // Created on first use, so the hook can be set or asked even while other globals are being
    // constructed.
    static CLayoutMgr::PrivilegeTest test;
    return test;
}

bool Bit(int n) {
    return g_VersionsMgr.TestClientBit(n) != 0;
}

}  // namespace

CLayoutMgr::CLayoutMgr() {
    std::memset(m_modules, 1, sizeof(m_modules));
    m_modules[11] = 0;
    m_modules[12] = 0;
}

void CLayoutMgr::SetPrivilegeTest(PrivilegeTest test) {
    PrivilegeHook() = std::move(test);
}

bool CLayoutMgr::HasPrivilege(int nPrivilege) {
    const PrivilegeTest& test = PrivilegeHook();
    // Without an installed test every privilege is denied, and the features that depend on one are
    // off.
    return test && test(nPrivilege);
}

void CLayoutMgr::SetPage(int nPage, int nIndex) {
    m_nPage = nPage;
    m_nPageIndex = nIndex;
}

void CLayoutMgr::LoadLayout() {
    m_nPage = g_ConfigLumivoINI.GetLayout();
    const bool bMapPage = m_nPage == 1 || m_nPage == 2 || m_nPage == 3;
    // Pages 1 to 3 need the map; 0, 2 and 3 need video. The map is checked first and only one
    // branch runs, so with both disabled a configured page 2 becomes 0 and stays there.
    if (!IsMapEnabled() && bMapPage) {
        m_nPage = 0;
    } else if (!IsVideoEnabled() && (m_nPage == 0 || m_nPage == 2 || m_nPage == 3)) {
        m_nPage = 1;
    }
    // Overrides the page chosen above and clears the modules behind the PTZ, color, talk, monitor
    // and broadcast checks. They stay cleared until SetModuleFlags supplies new bytes.
    if (Bit(11)) {
        m_nPage = 1;
        m_modules[13] = 0;
        for (int n = 6; n <= 10; ++n) m_modules[n] = 0;
    }
    if (Bit(0)) m_modules[13] = 0;
}

void CLayoutMgr::SetModuleFlags(const uint8_t* pFlags) {
    // The source must hold as many bytes as m_modules; null keeps the present ones. The copy comes
    // before LoadLayout, whose cleared entries it would otherwise overwrite.
    if (pFlags != nullptr) std::memcpy(m_modules, pFlags, sizeof(m_modules));
    LoadLayout();
}

bool CLayoutMgr::IsMapEnabled() const {
    return m_modules[5] != 0 && HasPrivilege(613);
}
bool CLayoutMgr::IsVideoEnabled() const {
    return !Bit(11) && HasPrivilege(621);
}
bool CLayoutMgr::IsTrackPlaybackEnabled() const {
    return m_modules[4] != 0 && HasPrivilege(631);
}
bool CLayoutMgr::IsPlaybackSearchEnabled() const {
    return !Bit(11) && !Bit(18) && HasPrivilege(641);
}
bool CLayoutMgr::IsModule2Enabled() const {
    return !Bit(17) && m_modules[2] != 0;
}
bool CLayoutMgr::IsDownloadServerEnabled() const {
    return !Bit(17) && m_modules[3] != 0;
}
bool CLayoutMgr::IsPtzTabEnabled() const {
    return !Bit(17) && m_modules[6] != 0 && HasPrivilege(626);
}
bool CLayoutMgr::IsColorTabEnabled() const {
    return !Bit(17) && m_modules[7] != 0;
}
bool CLayoutMgr::IsTalkBackEnabled() const {
    return !Bit(17) && m_modules[8] != 0 && HasPrivilege(623);
}
bool CLayoutMgr::IsMonitorEnabled() const {
    return !Bit(17) && m_modules[9] != 0 && HasPrivilege(624);
}
bool CLayoutMgr::IsBroadcastEnabled() const {
    return !Bit(17) && m_modules[10] != 0 && HasPrivilege(623);
}
bool CLayoutMgr::IsCallStatusTabEnabled() const {
    return Bit(11);
}
bool CLayoutMgr::IsVoiceTabEnabled() const {
    // With bit 11 set, modules 8 to 10 are cleared by LoadLayout, yet the tab remains through the
    // call status check unless bit 17 is set.
    return !Bit(17) && (IsTalkBackEnabled() || IsMonitorEnabled() || IsBroadcastEnabled() || IsCallStatusTabEnabled());
}
bool CLayoutMgr::IsStatusTabEnabled() const {
    return !Bit(17) && (Bit(5) || m_modules[13] != 0);
}
bool CLayoutMgr::IsCamPaneEnabled() const {
    return !Bit(17) && (IsPtzTabEnabled() || IsColorTabEnabled() || IsVoiceTabEnabled() || IsStatusTabEnabled()) &&
           m_bCamPane != 0;
}

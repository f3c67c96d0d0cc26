#pragma once

#include <cstdint>
#include <functional>

#include "foundation/StaticObject.h"

// What the main window shows: the current page, the pane flags, full screen and the account's function
// modules, and the gates that combine module flags, user privileges and the feature switches (evaluated
// afresh at each call). UI thread only; no lock.
//
// Pages: 0 video, 1 map, 2 video and map, 3 map and video (initial), 4 track replay, 5 record search,
// 6 plug-in 0 in the variant of feature bit 18, 7 report plug-in number GetPageIndex.
class CLayoutMgr : public CStaticObject<CLayoutMgr> {
public:
    static constexpr int kModuleCount = 28;
    // The user privilege test (the model installs it after login). Without one no privilege is granted.
    using PrivilegeTest = std::function<bool(int nPrivilege)>;

    CLayoutMgr();

    static void SetPrivilegeTest(PrivilegeTest test);

    int GetPage() const { return m_nPage; }
    int GetPageIndex() const { return m_nPageIndex; }
    // Stores both without a test; callers test the gates first.
    void SetPage(int nPage, int nIndex);
    // The page at login: [CLIENT_LAYOUT] Layout, adjusted to the map and video gates and the feature bits.
    void LoadLayout();
    // Copies the account's 28 module flags, then LoadLayout.
    void SetModuleFlags(const uint8_t* pFlags);
    uint8_t GetModuleFlag(int n) const { return (n >= 0 && n < kModuleCount) ? m_modules[n] : 0; }

    bool IsMapEnabled() const;
    bool IsVideoEnabled() const;
    bool IsTrackPlaybackEnabled() const;
    bool IsPlaybackSearchEnabled() const;
    uint8_t IsPluginPageEnabled() const { return m_modules[11]; }
    uint8_t GetMapModuleFlag() const { return m_modules[5]; }
    uint8_t GetModule0Flag() const { return m_modules[0]; }
    bool IsModule2Enabled() const;
    bool IsDownloadServerEnabled() const;
    bool IsPtzTabEnabled() const;
    bool IsColorTabEnabled() const;
    bool IsTalkBackEnabled() const;
    bool IsMonitorEnabled() const;
    bool IsBroadcastEnabled() const;
    bool IsCallStatusTabEnabled() const;
    bool IsVoiceTabEnabled() const;
    bool IsStatusTabEnabled() const;
    bool IsCamPaneEnabled() const;

    bool IsEventPaneShown() const { return m_bEventPane != 0; }
    void SetEventPaneShown(bool bShown) { m_bEventPane = bShown ? 1 : 0; }
    void SetCamPaneShown(bool bShown) { m_bCamPane = bShown ? 1 : 0; }
    bool IsFullScreen() const { return m_bFullScreen != 0; }
    void ToggleFullScreen() { m_bFullScreen = m_bFullScreen == 0 ? 1 : 0; }
    bool IsTrackEventPaneShown() const { return m_bTrackEventPane != 0; }
    void SetTrackEventPaneShown(bool bShown) { m_bTrackEventPane = bShown ? 1 : 0; }

private:
    static bool HasPrivilege(int nPrivilege);

    int m_nPage = 3;
    int m_nPageIndex = -1;
    int m_bEventPane = 1;
    int m_bCamPane = 1;
    int m_bFullScreen = 0;
    int m_bTrackEventPane = 1;
    uint8_t m_modules[kModuleCount];
};

extern CLayoutMgr g_LayoutMgr;

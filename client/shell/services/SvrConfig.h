#pragma once

// The server's capability flags: one 32-bit word that the platform sends with the user information after
// login. Windows ask it before they offer a server-side feature. Until the word arrives every bit is set,
// so every feature counts as available. Written once per login on the loader's thread, read on the UI
// thread.

#include <atomic>
#include <cstdint>

#include "foundation/StaticObject.h"

class CSvrConfig : public CStaticObject<CSvrConfig> {
public:
    CSvrConfig() = default;
    ~CSvrConfig() override = default;

    // Stores the server's word; a null pointer changes nothing.
    void Set(const int32_t* pValue);
    void Set(uint32_t word) { m_nFlags.store(static_cast<int32_t>(word)); }
    // Back to "every feature" (a new login before its word arrives).
    void Reset() { m_nFlags.store(-1); }
    int32_t GetFlags() const { return m_nFlags.load(); }

    // Bit n (0-31) of the word, 0 or 1; 0 for any other n.
    int TestBit(int n) const;
    // Map objects (markers, areas, lines): bit 0, unless the build's feature bit 17 is set.
    int IsMapObjectsEnabled() const;
    // The server keeps the user's own map objects: bit 0.
    int HasMyMap() const { return TestBit(0); }
    int IsDeviceMaintenanceEnabled() const { return TestBit(1); }
    int IsDownloadServerEnabled() const { return TestBit(2); }
    int IsFlowStatisticsEnabled() const { return TestBit(3); }

private:
    std::atomic<int32_t> m_nFlags{-1};
};

extern CSvrConfig g_SvrConfig;

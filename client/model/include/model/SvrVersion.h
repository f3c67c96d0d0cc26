#pragma once

// The server version learnt at login. Version 2 describes vehicles and devices separately; any other
// version (also before a login) gives one device per vehicle record.

#include <atomic>
#include <cstdint>

class CSvrVersion {
public:
    void Set(int32_t version) { m_version.store(version, std::memory_order_release); }
    int32_t Get() const { return m_version.load(std::memory_order_acquire); }
    bool IsVersion2() const { return Get() == 2; }
    bool IsNotVersion2() const { return Get() != 2; }
    void Clear() { Set(0); }

private:
    std::atomic<int32_t> m_version{0};
};

extern CSvrVersion g_SvrVersion;

#pragma once

// The network library started and logged in to a running platsim as demo, for the fence tests whose windows
// send their requests through it; stopped and logged out again when the object goes.

#include <atomic>

#include "FleetTestSupport.h"
#include "PlatSim.h"
#include "linkara/linkara.h"

class CLinkaraSession {
public:
    explicit CLinkaraSession(platsim::CPlatSim& sim) {
        LINKARA_Initialize(0);
        LINKARA_MCStartWork();
        LINKARA_RegLoginMsg(&m_loggedIn, [](int code, void* user) {
            if (code == 0) static_cast<std::atomic<bool>*>(user)->store(true);
        });
        if (LINKARA_LoginDirSvr("127.0.0.1", sim.Directory().DirPort(), "", "demo", "demo", 1) == 0)
            fleettest::WaitFor([this] { return m_loggedIn.load(); });
    }
    ~CLinkaraSession() {
        LINKARA_MCStopWork();
        LINKARA_LogoutDirSvr();
        LINKARA_RegLoginMsg(nullptr, nullptr);
        LINKARA_UnInitialize();
    }
    CLinkaraSession(const CLinkaraSession&) = delete;
    CLinkaraSession& operator=(const CLinkaraSession&) = delete;

    bool LoggedIn() const { return m_loggedIn.load(); }

private:
    std::atomic<bool> m_loggedIn{false};
};

#pragma once
// The demo platform on loopback with the network library logged in as "demo" and its command manager
// working, for window tests whose requests go to platsim. Undone by the destructor.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <functional>

#include "PlatSim.h"
#include "WaitUntil.h"
#include "linkara/linkara.h"

namespace testsupport {

class SimSession {
public:
    // Starts platsim and logs in; false (with a test failure) when either fails.
    bool Start() {
        if (!m_sim.Start({})) {
            ADD_FAILURE() << "platsim did not start";
            return false;
        }
        LINKARA_Initialize(0);
        LINKARA_MCStartWork();
        LINKARA_RegLoginMsg(&m_loggedIn, &LoginProc);
        LINKARA_LoginDirSvr("127.0.0.1", m_sim.Directory().DirPort(), "", "demo", "demo", 1);
        m_started = true;
        if (!WaitFor([this] { return m_loggedIn.load(); })) {
            ADD_FAILURE() << "no login";
            return false;
        }
        return true;
    }
    ~SimSession() {
        if (!m_started) return;
        LINKARA_MCStopWork();
        LINKARA_LogoutDirSvr();
        LINKARA_RegLoginMsg(nullptr, nullptr);
        LINKARA_UnInitialize();
        m_sim.Stop();
    }
    platsim::CPlatSim& Sim() { return m_sim; }

    // Runs the event loop (posted results arrive) until done() holds or 20 s passed.
    static bool WaitFor(const std::function<bool()>& done) {
        return WaitUntil(
            [&done] {
                QCoreApplication::processEvents();
                return done();
            },
            std::chrono::seconds(20));
    }

private:
    static void LoginProc(int code, void* user) {
        if (code == 0) static_cast<std::atomic<bool>*>(user)->store(true);
    }
    platsim::CPlatSim m_sim;
    std::atomic<bool> m_loggedIn{false};
    bool m_started = false;
};

}  // namespace testsupport

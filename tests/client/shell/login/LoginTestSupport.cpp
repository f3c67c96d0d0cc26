/*
 * Gives the login tests their surroundings: recorded tips and opened pages, a pane that counts
 * login-done messages, and a simulated platform to log in to. The recorder's hooks are global and
 * its destructor clears them, so two recorders must not overlap. WaitFor runs the event loop in
 * slices of 10 ms, so queued work goes on while a test waits.
 */
#include "LoginTestSupport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "common/External.h"
#include "controls/ControlsEnv.h"
#include "login/DlgLogin.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace logintest {

bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

Recorder::Recorder() {
    controls::SetMsgTipHook([this](int, const QString& text) {
        tips << text;
        return IDOK;
    });
    shell::SetExternalRecorder([this](const QString& what) { opened << what; });
}

Recorder::~Recorder() {
    controls::SetMsgTipHook({});
    shell::SetExternalRecorder({});
}

CTestLoginHost::CTestLoginHost() : m_pane(std::make_unique<QWidget>()) {
    // The handler shares ownership of the counter and so needs no pointer to the host.
    std::shared_ptr<int> count = m_loginDone;
    platform::ui::MessageTargetOf(m_pane.get())->SetHandler(WM_LOGIN_DONE, [count](WPARAM, LPARAM) -> LRESULT {
        ++*count;
        return 0;
    });
}

CTestLoginHost::~CTestLoginHost() = default;

HWND CTestLoginHost::MainPane() {
    return platform::ui::HwndOf(m_pane.get());
}

CSim::CSim(int32_t clientVersion) {
    platsim::CFleet fleet = platsim::CFleet::Demo();
    fleet.users.push_back({"refused6", "x", 6});
    fleet.users.push_back({"refused9", "x", 9});
    m_sim = std::make_unique<platsim::CPlatSim>(fleet);
    platsim::CPlatSim::Options options;
    options.clientVersion = clientVersion;
    // The port stays 0 when the start fails.
    if (m_sim->Start(options)) m_port = m_sim->Directory().DirPort();
}

CSim::~CSim() {
    m_sim->Stop();
}

}  // namespace logintest

#pragma once

// Shared by the shell's login tests: a recording login host, the simulated platform with the users the tests
// log in as, the message tips and the opened pages recorded instead of shown, and waiting on the event loop.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "PlatSim.h"
#include "login/LoginHost.h"

namespace logintest {

// Runs the event loop until done() holds or ms pass; the result of done() at the end.
bool WaitFor(const std::function<bool()>& done, int ms = 10000);

// The message tips shown since the last Clear (each answered OK at once) and the pages and programs opened.
struct Recorder {
    Recorder();
    ~Recorder();
    QStringList tips;
    QStringList opened;
};

class CTestLoginHost : public ILoginHost {
public:
    CTestLoginHost();
    ~CTestLoginHost() override;

    void SetMainWindowUser(const QString& user) override { mainWindowUser = user; }
    HWND MainPane() override;
    void SetLoginUserServer(const QString& user, const QString& server) override {
        loginUser = user;
        loginServer = server;
    }
    void SetLoginServer(const QString& server, int port) override {
        serverForMain = server;
        portForMain = port;
    }
    int GetLocalVersion() override { return localVersion; }
    QString BuildAppInfoUrl() override { return notesUrl; }
    QString GetWebUrl() override { return webUrl; }
    int GetWebPort() override { return webPort; }
    void AfterLogin(int ok) override { afterLogin.push_back(ok); }
    bool IsMainWndReady() override { return ready; }
    void SignalLoginEvent(int which) override { signalled.push_back(which); }
    bool HasMyMap() override { return hasMyMap; }
    QString UpdaterPath() override { return updater; }
    bool IsKembEnabled() override { return false; }
    void RefreshKembMaps(bool) override {}

    // WM_LOGIN_DONE messages the central pane stand-in received.
    int LoginDoneCount() const { return *m_loginDone; }

    QString mainWindowUser, loginUser, loginServer, serverForMain, notesUrl, webUrl, updater;
    int portForMain = 0;
    int localVersion = 0;
    int webPort = 0;
    bool ready = true;
    bool hasMyMap = false;
    std::vector<int> afterLogin;
    std::vector<int> signalled;

private:
    std::unique_ptr<QWidget> m_pane;
    std::shared_ptr<int> m_loginDone = std::make_shared<int>(0);
};

// The simulated platform with the demo fleet and users of forced results.
class CSim {
public:
    explicit CSim(int32_t clientVersion = 100);
    ~CSim();
    platsim::CPlatSim& Sim() { return *m_sim; }
    unsigned short Port() const { return m_port; }

private:
    std::unique_ptr<platsim::CPlatSim> m_sim;
    unsigned short m_port = 0;
};

}  // namespace logintest

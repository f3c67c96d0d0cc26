#pragma once

// What the login dialog asks of the application object and the main window. CTarnvikApp implements it;
// tests give a double. UI thread.

#include <QString>

#include "platform/WinTypes.h"

class ILoginHost {
public:
    virtual ~ILoginHost() = default;

    // The main window learns the user of the login click.
    virtual void SetMainWindowUser(const QString& user) = 0;
    // The main window's central pane, receiver of WM_LOGIN_DONE; null while there is none.
    virtual HWND MainPane() = 0;
    // The application's current user and server after a successful login.
    virtual void SetLoginUserServer(const QString& user, const QString& server) = 0;
    // The server and port of this login, handed on to the main window.
    virtual void SetLoginServer(const QString& server, int port) = 0;
    // The integer value of the upgrade manifest's product version.
    virtual int GetLocalVersion() = 0;
    // The upgrade notes' address (web address, page path, "?lang=", language folder), at most 259 characters.
    virtual QString BuildAppInfoUrl() = 0;
    // The web address of the login's application information ("http://host:port/"), empty without a host.
    virtual QString GetWebUrl() = 0;
    // The web port of the application information.
    virtual int GetWebPort() = 0;
    // The after-login work (1) or the cancel (0).
    virtual void AfterLogin(int ok) = 0;
    // A main window exists and has built its panes.
    virtual bool IsMainWndReady() = 0;
    // Brings the main window forward and gives it the login answer (1 succeeded, 0 cancelled).
    virtual void SignalLoginEvent(int which) = 0;
    // The server offers the user's own map objects (server configuration word).
    virtual bool HasMyMap() = 0;
    // The updater beside the program ("Upgrade/Upgrade" in the program folder).
    virtual QString UpdaterPath() = 0;
    // The bus-line customer variant (feature bit 15) and its map refreshes after the task query.
    virtual bool IsKembEnabled() = 0;
    virtual void RefreshKembMaps(bool lineMapsToo) = 0;
};

// seedlogin --server <address> --port <n> --user <name> [--auto-login] [--push-to-talk <port>]
// Reads the password from the first line of standard input (never from the command line, where other users
// could read it) and remembers the login in the home given by the environment (HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME): the server and user lists, the login entry with the password in the secret store, the
// directory port and the auto-login switch of the client settings. With --push-to-talk the push-to-talk
// settings ([DRAVOTALKBACK] IP and Port) name the server's push-to-talk server on that port.

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

#include "foundation/ConfigLumivoINI.h"
#include "login/LoginStore.h"
#include "model/MgrConfig.h"
#include "platform/AppProfile.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QString server, user;
    int port = 0;
    int pushToTalkPort = 0;
    bool autoLogin = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--server") && i + 1 < args.size()) {
            server = args[++i];
        } else if (args[i] == QLatin1String("--user") && i + 1 < args.size()) {
            user = args[++i];
        } else if (args[i] == QLatin1String("--port") && i + 1 < args.size()) {
            port = args[++i].toInt();
        } else if (args[i] == QLatin1String("--push-to-talk") && i + 1 < args.size()) {
            pushToTalkPort = args[++i].toInt();
            if (pushToTalkPort < 1 || pushToTalkPort > 65535) port = -1;
        } else if (args[i] == QLatin1String("--auto-login")) {
            autoLogin = true;
        } else {
            port = -1;
            break;
        }
    }
    if (server.isEmpty() || user.isEmpty() || port < 1 || port > 65535) {
        std::fprintf(stderr,
                     "usage: seedlogin --server <address> --port <1-65535> --user <name> [--auto-login] "
                     "[--push-to-talk <1-65535>] (password on standard input)\n");
        return 2;
    }
    std::string password;
    std::getline(std::cin, password);

    platform::AppProfile::SetRegistryKey("orvane", "tarnvik");
    g_MgrConfig.Init(0);
    g_ConfigLumivoINI.SetDirPort(port);
    g_ConfigLumivoINI.SetAutoLogin(autoLogin ? 1 : 0);
    if (pushToTalkPort != 0) {
        g_ConfigLumivoINI.SetDravoIP(server);
        g_ConfigLumivoINI.SetDravoPort(QString::number(pushToTalkPort));
    }
    bool ok = shell::CLoginStore::AddToList(shell::CLoginStore::kServerSection, server) &&
              shell::CLoginStore::AddToList(shell::CLoginStore::kUserSection, user);
    shell::CLoginStore store;
    ok = store.Remember(user, server, QString::fromStdString(password), true) && ok;
    if (!ok) {
        std::fprintf(stderr, "seedlogin: the login could not be stored\n");
        return 1;
    }
    return 0;
}

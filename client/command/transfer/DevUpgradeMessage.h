#pragma once

// The text command that tells a device where to fetch an upgrade file the server holds:
// "<Message><FileName>..</FileName><SoftVersion>..</SoftVersion><Url>..</Url><Ip>..</Ip><Port>..</Port>
// <UserName>..</UserName><Pwd>..</Pwd></Message>" (one line). Element texts are XML-escaped and the file name
// is percent-encoded in the URL (ordinary names read unchanged). The message carries an account, so it is
// never written to a log.

#include <QString>

namespace devupgrade {

// Where the device fetches the file and with which account.
struct FileServer {
    QString host;  // the file server's host
    int webPort = 0;
    QString user;
    QString password;
};

// The file name of a path: what follows the last "/" or "\" (empty when there is neither).
QString FileNameOf(const QString& path);
// The version in a file name: from the "V" of the first "_V" to the next "_" ("X_V2.1.0_0405.bin" ->
// "V2.1.0"); empty when either is missing.
QString VersionOf(const QString& fileName);
// "http://<host>:<port>/devfile/<name, percent-encoded>".
QString FileUrl(const FileServer& server, const QString& fileName);
QString BuildMessage(const FileServer& server, const QString& fileName);

// The account the devices fetch with: the user from the client settings, the password from the secret store,
// each "ruvek" when not set.
QString AccountUser();
QString AccountPassword();
// Stores the account (an empty password erases it from the secret store); false when the store refused.
bool SetAccount(const QString& user, const QString& password);
// The file server of the current login (the application information's web host, else the login's server
// address, and its web port) with the account above.
FileServer CurrentFileServer();

}  // namespace devupgrade

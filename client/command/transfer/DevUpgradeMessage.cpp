/*
 * Composes the upgrade command sent to a device and manages the account it carries.
 * CurrentFileServer gathers host, port and account, and BuildMessage combines them with the file
 * name, from which it derives the version and the URL. The user name lives in the settings file
 * and the password in the secret store, so the two are read and written separately.
 */
#include "command/transfer/DevUpgradeMessage.h"

#include <QUrl>

#include "foundation/ConfigLumivoINI.h"
#include "model/ModelText.h"
#include "model/LoginSvrInfo.h"
#include "platform/Profile.h"
#include "platform/SecretStore.h"

namespace devupgrade {

namespace {

const char* const kSection = "DEVUPGRADE";
const char* const kUserKey = "UserName";
const char* const kPasswordSecret = "config/DEVUPGRADE/Pwd";
const QString kDefaultAccount = QStringLiteral("ruvek");

QString Escaped(const QString& text) {
    // toHtmlEscaped leaves the apostrophe alone, so it is replaced afterwards; doing it first
    // would turn the ampersand of the new entity into another escape.
    return text.toHtmlEscaped().replace(u'\'', QStringLiteral("&apos;"));
}

QString Element(const char* name, const QString& text) {
    // Both values go in through a single arg call, so a "%1" inside the text is not taken for a
    // place marker.
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), Escaped(text));
}

}  // namespace

QString FileNameOf(const QString& path) {
    QString normal = path;
    normal.replace(u'\\', u'/');
    const qsizetype slash = normal.lastIndexOf(u'/');
    return slash < 0 ? QString() : normal.mid(slash + 1);
}

QString VersionOf(const QString& fileName) {
    const qsizetype start = fileName.indexOf(QStringLiteral("_V"));
    if (start < 0) return {};
    const qsizetype end = fileName.indexOf(u'_', start + 2);
    if (end < 0) return {};
    // For "X_V2.1.0_0405.bin" start is 1 and end is 8, so 6 characters from index 2 are taken:
    // "V2.1.0".
    return fileName.mid(start + 1, end - start - 1);
}

QString FileUrl(const FileServer& server, const QString& fileName) {
    // The encoded name is appended after the arg calls, because an escape such as %20 would look
    // like a place marker to them.
    return QStringLiteral("http://%1:%2/devfile/").arg(server.host).arg(server.webPort) +
           QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

QString BuildMessage(const FileServer& server, const QString& fileName) {
    return QStringLiteral("<Message>") + Element("FileName", fileName) + Element("SoftVersion", VersionOf(fileName)) +
           Element("Url", FileUrl(server, fileName)) + Element("Ip", server.host) +
           Element("Port", QString::number(server.webPort)) + Element("UserName", server.user) +
           Element("Pwd", server.password) + QStringLiteral("</Message>");
}

QString AccountUser() {
    const std::string user =
        platform::ProfileGetString(g_ConfigLumivoINI.GetConfigPath().toStdString(), kSection, kUserKey, "");
    return user.empty() ? kDefaultAccount : QString::fromStdString(user);
}

QString AccountPassword() {
    const std::optional<std::string> secret = platform::SecretStore::Get(kPasswordSecret);
    // A missing secret and an empty one both fall back to the default.
    return secret && !secret->empty() ? QString::fromStdString(*secret) : kDefaultAccount;
}

bool SetAccount(const QString& user, const QString& password) {
    platform::ProfileWriteString(g_ConfigLumivoINI.GetConfigPath().toStdString(), kSection, kUserKey,
                                 user.toStdString());
    // The returned value speaks for the password alone; the user name has already been written by
    // then, even when the store refuses.
    if (password.isEmpty()) return platform::SecretStore::Erase(kPasswordSecret);
    return platform::SecretStore::Put(kPasswordSecret, password.toStdString());
}

FileServer CurrentFileServer() {
    const model::SvrAppInfo info = g_LoginSvrInfo.GetAppInfo();
    FileServer server;
    server.host = model::AnsiText(info.Text(model::app::kWebHost, model::app::kWebHostSize));
    // The login's server address stands in when the application information names no web host; the
    // port still comes from that information.
    if (server.host.isEmpty()) server.host = g_LoginSvrInfo.GetServerAddress();
    server.webPort = info.I32(model::app::kWebPort);
    server.user = AccountUser();
    server.password = AccountPassword();
    return server;
}

}  // namespace devupgrade

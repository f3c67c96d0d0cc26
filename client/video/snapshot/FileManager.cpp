/*
 * Shows a file in the desktop's file manager over D-Bus and, when that fails, opens its folder
 * with xdg-open. Both ways go through a table of calls that can be replaced.
 */
#include "video/snapshot/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

void ShowItemsOverDBus(const QString& uri, std::function<void(bool)> done) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Here done runs before the function returns; otherwise it runs later from the event loop, so
    // callers must cope with both.
    if (!bus.isConnected()) {
        done(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{uri} << QString();
    // Asynchronous: a file manager that is slow to start must not freeze the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    // No reply within 5000 ms also ends the call, as an error, so done still runs. The watcher has
    // no parent and deletes itself, deferred because its own signal is still being delivered.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [done](QDBusPendingCallWatcher* self) {
        done(!self->isError());
        self->deleteLater();
    });
}

FileManagerCalls& InstalledFileManagerCalls() {
    static FileManagerCalls calls{
        &ShowItemsOverDBus,
        [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        },
    };
    return calls;
}

}  // namespace

void SetFileManagerCalls(FileManagerCalls calls) {
    InstalledFileManagerCalls() = std::move(calls);
}

const FileManagerCalls& GetFileManagerCalls() {
    return InstalledFileManagerCalls();
}

namespace video {

void ShowFileInFileManager(const QString& path) {
    // Captured by value below, since the answer may come after this function has returned. For
    // /tmp/a.jpg the fallback opens /tmp.
    const QString folder = QFileInfo(path).absolutePath();
    InstalledFileManagerCalls().showItems(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(),
                                          [folder](bool shown) {
                                              if (!shown) OpenFolderInFileManager(folder);
                                          });
}

void OpenFolderInFileManager(const QString& folder) {
    InstalledFileManagerCalls().startDetached(QStringLiteral("xdg-open"), {QUrl::fromLocalFile(folder).toString()});
}

}  // namespace video

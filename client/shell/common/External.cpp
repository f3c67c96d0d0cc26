/*
 * Checks and carries out requests to open pages, folders and programs. Each opening function
 * consults one shared recorder first: if it is set, a line of text goes to it and the call reports
 * success, otherwise Qt does the work.
 */
#include "common/External.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>

namespace shell {

namespace {
// The function-local static is made on first use and returned by reference, so SetExternalRecorder
// changes what the other functions see.
std::function<void(const QString&)>& Recorder() {
    static std::function<void(const QString&)> recorder;
    return recorder;
}
}  // namespace

bool IsWebUrl(const QUrl& url) {
    if (!url.isValid() || !url.userInfo().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
    const QString host = url.host();
    if (host.isEmpty()) return false;
    // A literal address is accepted here, because an IPv6 address would not match the name pattern
    // below.
    if (!QHostAddress(host).isNull()) return true;
    // Limits the name to 253 characters and its dot-separated labels to 63, with no hyphen at
    // either end of a label. So "a-b.example" matches, while "-a.example" and "a..b" do not.
    static const QRegularExpression name(
        QStringLiteral("^(?=.{1,253}$)([A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,"
                       "61}[A-Za-z0-9])?)*$"));
    return name.match(host).hasMatch();
}

bool OpenWebPage(const QUrl& url) {
    // Tested before the recorder, so a refused address is not recorded either.
    if (!IsWebUrl(url)) return false;
    if (Recorder()) {
        Recorder()(QStringLiteral("url ") + url.toString());
        return true;
    }
    return QDesktopServices::openUrl(url);
}

bool OpenFolder(const QString& folder) {
    if (folder.isEmpty()) return false;
    if (Recorder()) {
        Recorder()(QStringLiteral("folder ") + folder);
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool StartProgram(const QString& program, const QStringList& arguments) {
    if (Recorder()) {
        // Arguments are joined with spaces for the record alone: "tool" with "a" and "b" gives
        // "program tool a b". The real start below passes them as a list.
        Recorder()(QStringLiteral("program ") + program +
                   (arguments.isEmpty() ? QString() : u' ' + arguments.join(u' ')));
        return true;
    }
    return QProcess::startDetached(program, arguments);
}

void SetExternalRecorder(std::function<void(const QString& what)> recorder) {
    Recorder() = std::move(recorder);
}

}  // namespace shell

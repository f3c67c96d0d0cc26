#pragma once

// Where the program leaves itself: web pages and folders opened with the desktop's default handler and
// programs started without a shell. With the test control on, all are recorded instead of done, so a test sees
// what the program would open. UI thread.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace shell {

// http or https with a host that is a valid name or address (no user part, no spaces): the only pages the
// program opens or shows.
bool IsWebUrl(const QUrl& url);

// Opens the page; false when it is not a web address or the desktop refused.
bool OpenWebPage(const QUrl& url);
// Opens a local folder in the desktop's file manager (a file URL, never a command line).
bool OpenFolder(const QString& folder);
// Starts program detached with the arguments, no shell in between; false when it could not be started.
bool StartProgram(const QString& program, const QStringList& arguments);

// Replaces both with a recorder (tests and the test control); null functions restore the real ones.
void SetExternalRecorder(std::function<void(const QString& what)> recorder);

}  // namespace shell

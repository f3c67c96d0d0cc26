#pragma once

// Shows a file or folder in the desktop's file manager: the file selected through the freedesktop
// FileManager1 interface on the session bus, else the folder opened with xdg-open. Programs are started with
// an argument vector, never through a shell, so a path cannot become a command. The calls are a table that
// tests replace. UI thread.

#include <QString>
#include <QStringList>

#include <functional>

struct FileManagerCalls {
    // Asks the file manager to show the item (a file URI); done(false) when nobody answered.
    std::function<void(const QString& uri, std::function<void(bool)> done)> showItems;
    // Starts the program detached with the arguments; false when it could not start.
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
};
void SetFileManagerCalls(FileManagerCalls calls);
const FileManagerCalls& GetFileManagerCalls();

namespace video {

// The file selected in its folder; the folder opened when the file manager does not answer.
void ShowFileInFileManager(const QString& path);
// The folder opened.
void OpenFolderInFileManager(const QString& folder);

}  // namespace video

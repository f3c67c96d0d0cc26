#pragma once

// The program's one way to ask the operator for a file or a folder. Every chooser of the shell goes through
// here, so tests and the screenshot tour replace the dialog with a function that answers at once. UI thread.

#include <QString>

#include <functional>

class QWidget;

namespace shell {

enum class ChooseKind { None, OpenFile, Folder, SaveFile };

// What is being asked for.
struct FileChoiceRequest {
    ChooseKind kind = ChooseKind::None;
    QWidget* owner = nullptr;  // may be null: the dialog then has no owner
    QString title;
    QString start;          // the file or folder the dialog starts at; may be empty
    QString filter;         // Qt form, "PNG (*.png);;All (*)"; files only
    QString defaultSuffix;  // save: added to a name typed without one, before the dialog asks about replacing
};

// Answers a request: the chosen path, empty when the operator cancelled.
using FileChooserFn = std::function<QString(const FileChoiceRequest& request)>;

// Replaces the dialog with chooser; an empty function restores the dialog. Returns the one it replaced.
FileChooserFn SetFileChooser(FileChooserFn chooser);

// An existing file to open; barFilter is in the "Name (*.ext)|pattern|...|" form of the browse edit. Empty when
// cancelled.
QString ChooseOpenFile(QWidget* owner, const QString& title, const QString& start, const QString& barFilter);
// A file to write (the dialog asks before an existing file is replaced, under the name it hands back: the
// toolkit's own dialog, never the platform's); filter in Qt form; a name typed without a suffix gets
// defaultSuffix ("xlsx") when one is given. Empty when cancelled.
QString ChooseSaveFile(QWidget* owner, const QString& title, const QString& start, const QString& filter,
                       const QString& defaultSuffix = QString());
// An existing folder, always with a trailing "/"; empty when cancelled or nothing was chosen.
QString ChooseFolder(QWidget* owner, const QString& title, const QString& start);

// Installs chooser while the object lives, then puts back the one before.
class ScopedFileChooser {
public:
    explicit ScopedFileChooser(FileChooserFn chooser) : m_previous(SetFileChooser(std::move(chooser))) {}
    ~ScopedFileChooser() { SetFileChooser(std::move(m_previous)); }
    ScopedFileChooser(const ScopedFileChooser&) = delete;
    ScopedFileChooser& operator=(const ScopedFileChooser&) = delete;

private:
    FileChooserFn m_previous;
};

}  // namespace shell

/*
 * Funnels three kinds of question into one request record and hands it to a replaceable function,
 * or to the Qt dialogs while none is set. The public functions build the request, Choose picks who
 * answers, and RunDialog maps the kind to a dialog. The replacement lives in one static object, so
 * it stays in force for later calls until SetFileChooser swaps it again.
 */
#include "common/FileChooser.h"

#include <QFileDialog>

#include "controls/MyEditBrowseCtrl.h"

namespace shell {

namespace {

QString RunDialog(const FileChoiceRequest& request) {
    switch (request.kind) {
        case ChooseKind::OpenFile:
            return QFileDialog::getOpenFileName(request.owner, request.title, request.start, request.filter, nullptr,
                                                QFileDialog::ReadOnly);
        case ChooseKind::Folder:
            return QFileDialog::getExistingDirectory(request.owner, request.title, request.start,
                                                     QFileDialog::ShowDirsOnly);
        case ChooseKind::SaveFile: {
            // Built as an object because the static QFileDialog calls take no default suffix.
            QFileDialog dialog(request.owner, request.title, request.start, request.filter);
            // The toolkit's own dialog adds the suffix before it asks about replacing a file; a platform dialog
            // may ask about "old" and hand back "old.xlsx", which would then be replaced unasked.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            // Qt asks about replacing a file only in AcceptSave mode; AnyFile admits a name that
            // does not exist yet.
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setDefaultSuffix(request.defaultSuffix);
            return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        }
        case ChooseKind::None:
            break;
    }
    return {};
}

FileChooserFn& Chooser() {
    static FileChooserFn chooser;
    return chooser;
}

QString Choose(const FileChoiceRequest& request) {
    const FileChooserFn& chooser = Chooser();
    return chooser ? chooser(request) : RunDialog(request);
}

}  // namespace

FileChooserFn SetFileChooser(FileChooserFn chooser) {
    FileChooserFn previous = std::move(Chooser());
    // The move above leaves the slot in an unspecified state, so this assignment must follow it
    // before anyone calls Choose.
    Chooser() = std::move(chooser);
    return previous;
}

QString ChooseOpenFile(QWidget* owner, const QString& title, const QString& start, const QString& barFilter) {
    return Choose({ChooseKind::OpenFile, owner, title, start, controls::QtFileFilter(barFilter), {}});
}

QString ChooseSaveFile(QWidget* owner, const QString& title, const QString& start, const QString& filter,
                       const QString& defaultSuffix) {
    return Choose({ChooseKind::SaveFile, owner, title, start, filter, defaultSuffix});
}

QString ChooseFolder(QWidget* owner, const QString& title, const QString& start) {
    QString folder = Choose({ChooseKind::Folder, owner, title, start, {}, {}});
    // A cancel has to leave here, or the next step would turn it into "/". The endsWith test keeps
    // a chosen root "/" from becoming "//".
    if (folder.isEmpty()) return {};
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

}  // namespace shell

/*
 * Serves the file-sending window's commands: one path drives the window's own browse handler with
 * a prepared answer, the other condenses its current run into one line of text.
 */
#include "automation/TestControlSendFile.h"

#include "automation/TestControl.h"
#include "command/transfer/DlgSendFileToDev.h"
#include "command/transfer/TransferWindows.h"
#include "common/FileChooser.h"

namespace shell {

QString BrowseToFile(const QStringList& words, const std::function<void()>& browse) {
    // Words from the third on are joined with single spaces, so "my" and "photo.png" become "my
    // photo.png".
    const QString path = words.mid(2).join(u' ');
    // Must stay in scope until browse() returns, since the handler asks for its file during that
    // call.
    ScopedFileChooser chooser([path](const FileChoiceRequest&) { return path; });
    browse();
    return QStringLiteral("ok");
}

QString RunSendFileCommand(const QStringList& words) {
    CDlgSendFileToDev& window = transfer::SendFileToDevWindow();
    const QString sub = words.value(1);
    if (sub == QLatin1String("file")) return BrowseToFile(words, [&window] { window.OnBrowse(); });
    if (sub == QLatin1String("state")) {
        const CSendFileRun& run = window.Run();
        QStringList rows;
        // One "name:status:done" entry for each row.
        for (const auto& row : run.Rows()) rows << row.vehicleName + u':' + row.status + u':' + row.done;
        const bool running = run.IsUploading() || run.IsDelivering();
        return QStringLiteral("ok running=%1 rows=%2").arg(running ? 1 : 0).arg(rows.join(u'|'));
    }
    return QStringLiteral("error usage: sendfile file <path> | sendfile state");
}

namespace {
const CTestControl::Verb kSendfileVerb("sendfile", &RunSendFileCommand);
}  // namespace

}  // namespace shell

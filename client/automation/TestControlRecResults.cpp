// The test control's "recresults" commands, on the record search's results pane:
//   recresults search <device IDNO> [location]  searches today's recordings of the device's vehicle: "ok"
//   recresults state      "ok searching=<0|1> files=<n> view=<v> downloads=<state>:<local path>|..."
//   recresults file <row>       "ok <size> <device path>" of a file-list row
//   recresults download <row>   downloads that file-list row as the menu does: "ok"
//   recresults open <row>       opens that row's local file as the menu's "play file" does (the player): "ok"

#include "automation/TestControl.h"

#include "automation/TestControlRecSearch.h"
#include "frame/KestovaDlg.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "playback/ui/DlgRecSearch.h"
#include "platform/CodePage.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/ui/DlgRecSearchCondition.h"
#include "playback/ui/DlgRecSearchInfo.h"

namespace shell {

QString RunRecResultsCommand(const QStringList& words) {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgRecSearch* module = main != nullptr ? main->GetRecSearch() : nullptr;
    if (module == nullptr) return QStringLiteral("error no record search page");
    CDlgRecSearchInfo* pane = module->Results();
    const QString sub = words.value(1);
    if (sub == QLatin1String("search")) {
        const int location = words.size() > 3 ? words.value(3).toInt() : kLocationDevice;
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(platform::Utf8ToAnsi(words.value(2).toStdString()));
        if (!vehicle) return QStringLiteral("error no device ") + words.value(2);
        return SearchTodaysRecordings(vehicle->GetId(), location) >= 0 ? QStringLiteral("ok")
                                                                       : QStringLiteral("error not started");
    }
    if (sub == QLatin1String("state")) {
        QStringList rows;
        const CDownloadQueue& queue = pane->Downloads();
        for (size_t row = 0; row < queue.Size(); ++row)
            rows << QString::number(static_cast<int>(queue.Item(row).state)) + u':' + queue.Item(row).localPath;
        return QStringLiteral("ok searching=%1 files=%2 view=%3 downloads=%4")
            .arg(module->Conditions()->IsSearching() ? 1 : 0)
            .arg(pane->GetFileCount())
            .arg(pane->GetView())
            .arg(rows.join(u'|'));
    }
    const int row = words.value(2).toInt();
    const FoundFileEntry* entry = pane->FileEntry(row);
    if (entry == nullptr) return QStringLiteral("error no file row ") + words.value(2);
    if (sub == QLatin1String("file")) {
        const std::string path(platform::FieldText(entry->record.szFile, sizeof entry->record.szFile));
        return QStringLiteral("ok %1 %2").arg(entry->record.nFileSize).arg(QString::fromStdString(path));
    }
    if (sub == QLatin1String("download")) {
        pane->SelectFile(row);
        pane->OnCommand(CDlgRecSearchInfo::kCmdDownloadRecord);
        return QStringLiteral("ok");
    }
    if (sub == QLatin1String("open")) {
        // The file list's "play file", which a local-disk row offers: the local file opened in the player.
        pane->ShowView(0);
        pane->SelectFile(row);
        pane->OnCommand(CDlgRecSearchInfo::kCmdPlayFile);
        return QStringLiteral("ok");
    }
    return QStringLiteral(
        "error usage: recresults search <IDNO> [location] | state | file <row> | download <row> | open <row>");
}

namespace {
const CTestControl::Verb kRecresultsVerb("recresults", &RunRecResultsCommand);
}  // namespace

}  // namespace shell

/*
 * Supplies the tour entries for two windows that send an upgrade file to devices. Each entry shows
 * its long-lived window, adds targets if its run has none, chooses the file written by
 * TourUpgradeFile and starts the run. The first waits for the run to end, the second only for the
 * upload, so its picture is taken after sending has been started.
 */
#include "app/TourTransfer.h"

#include <QDir>
#include <QFile>

#include "command/transfer/DlgDevUpgrade.h"
#include "command/transfer/DlgEquipmentPromote.h"
#include "command/transfer/TransferWindows.h"

namespace shell {

namespace {

// The transfer windows live for the run: hidden again, never deleted (their runs may still hear back).
void HideOnly(QWidget* window) {
    window->hide();
}

// An upgrade file in the system's temporary folder, named as the bin-family devices expect.
QString TourUpgradeFile() {
    const QString folder = QDir::tempPath() + QStringLiteral("/tarnvik-tour");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/X_V2.1.0_0405.bin");
    // WriteOnly truncates, so each call leaves the same 4096 bytes instead of appending. The path
    // is returned even if the file could not be opened.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(4096, '\x5a'));
    return path;
}

}  // namespace

std::vector<CTour::Entry> TransferTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    entries.push_back({QStringLiteral("firmware_upgrade"),
                       []() -> QWidget* {
                           CDlgEquipmentPromote& window = transfer::EquipmentPromoteWindow();
                           CEquipmentPromoteRun& run = window.Run();
                           window.show();
                           // The run outlives the entry, so targets from an earlier visit are kept
                           // and not added twice.
                           if (run.Rows().empty()) run.AddTargets(1, 0);
                           // The file is chosen only if browsing may begin, and the upgrade starts
                           // only if the file is accepted. The window is pictured either way.
                           if (run.BeginBrowse() && run.ChooseFile(TourUpgradeFile())) {
                               run.PressUpgrade();
                               CTour::Wait(8000, [&run] { return !run.IsUploading() && !run.IsUpgrading(); });
                           }
                           return &window;
                       },
                       200, &HideOnly});
    entries.push_back({QStringLiteral("upgrade_by_message"),
                       []() -> QWidget* {
                           CDlgDevUpgrade& window = transfer::DevUpgradeWindow();
                           CDevUpgradeRun& run = window.Run();
                           window.show();
                           if (run.Targets().empty()) run.AddTargets(1, 0);
                           run.ChooseFile(TourUpgradeFile());
                           CTour::Wait(8000, [&run] { return !run.IsUploading(); });
                           run.PressSend();
                           return &window;
                       },
                       300, &HideOnly});
    return entries;
}

}  // namespace shell

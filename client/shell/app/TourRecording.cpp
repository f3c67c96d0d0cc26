/*
 * Supplies the tour entry for the recording manager. It first records briefly from an online
 * vehicle, so that the dialog, opened on the recording folder afterwards, can have something to
 * list.
 */
#include "app/TourRecording.h"

#include <set>
#include <string>

#include "ManageRecDlg.h"
#include "app/TarnvikApp.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/record/VideoRecord.h"

namespace shell {

namespace {

constexpr int kRecordingMs = 3000;

// The first online vehicle by IDNO; 0 when none is online.
int OnlineVehicleId() {
    std::set<std::string> idnos;
    // The set keeps the ids sorted, so the lowest one that still resolves to a vehicle wins; one
    // that does not is passed over.
    g_VehicleBaseMgr.CollectVehicles(idnos, 0x01, 0x1111);
    for (const std::string& idno : idnos) {
        if (auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno)) return vehicle->GetId();
    }
    return 0;
}

}  // namespace

std::vector<CTour::Entry> RecordingTourEntries(CTarnvikApp* app) {
    std::vector<CTour::Entry> entries;
    entries.push_back({QStringLiteral("recording_manager"),
                       [app]() -> QWidget* {
                           // With no vehicle online the recording is skipped and the dialog opens
                           // all the same. The stop comes before the dialog is built and repeats
                           // the vehicle and numbers of the start.
                           if (const int vehicle = OnlineVehicleId(); vehicle != 0) {
                               g_VideoRecord.StartRecord(vehicle, 0, 1, 0);
                               CTour::Wait(kRecordingMs);
                               g_VideoRecord.StopRecord(vehicle, 0, 1);
                           }
                           const bool chinese = app->LanguageFolder().compare(u"chinese", Qt::CaseInsensitive) == 0;
                           auto* dialog =
                               new CManageRecDlg(app->RecordingRoot().toStdString(), nullptr, chinese, nullptr);
                           dialog->show();
                           return dialog;
                       },
                       300,
                       {}});
    return entries;
}

}  // namespace shell

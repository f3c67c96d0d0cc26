// The screenshot tour's entries for pictures of the live preview: the snapshot viewer with a capture of a
// demo cell, and cells in picture and single-picture mode beside live ones.

#include "automation/Tour.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/TarnvikApp.h"
#include "automation/TourGrid.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/panes/DlgPanePreview.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/PVFrameWnd.h"
#include "video/grid/PreviewCommands.h"
#include "video/player/PVRealPlay.h"
#include "video/snapshot/DlgSnapshot.h"

namespace shell {

namespace {

// How long a cell may take to go live and to show its first picture: seconds on a loaded machine.
constexpr int kPictureVideoWaitMs = 20000;
// The picture cell's worker turns once a second: a download, then a load, then the picture shown.
constexpr int kPictureWaitMs = 4000;

CDlgPaneView* ActiveGrid(CTarnvikApp* app) {
    CKestovaDlg* main = app->MainWnd();
    if (main == nullptr || main->GetTopTag() == nullptr || main->GetPanePreview() == nullptr) return nullptr;
    main->GetTopTag()->SwitchPage(0, 0);
    return main->GetPanePreview()->GetActiveView();
}

CPVFrameWnd* FirstLiveCell(CDlgPaneView* grid) {
    for (int i = 0; i < grid->GetCellCount(); ++i)
        if (grid->GetCell(i)->IsLive()) return grid->GetCell(i);
    return nullptr;
}

// The first live cell of the grid, opening the demo video in four cells first when none plays.
CPVFrameWnd* LiveCell(CDlgPaneView* grid) {
    if (CPVFrameWnd* cell = FirstLiveCell(grid)) return cell;
    grid->OnCommand(ID_GRID_LAYOUT_4);
    FillCells(grid, 4);
    CTour::Wait(kPictureVideoWaitMs, [grid] { return FirstLiveCell(grid) != nullptr; });
    return FirstLiveCell(grid);
}

// A capture of the cell's picture in the tour's own folder, once the cell has decoded one; empty when none came.
QString CaptureCell(CPVFrameWnd* cell) {
    if (cell == nullptr) return {};
    const QString path =
        CTour::ScratchFolder() + QStringLiteral("/tourbmp%1.bmp").arg(QDateTime::currentMSecsSinceEpoch());
    const bool captured =
        CTour::Wait(kPictureVideoWaitMs, [cell, &path] { return cell->GetRealPlay()->CaptureBMP(path) != 0; });
    return captured ? path : QString();
}

// A type-129 alarm of the vehicle's recorder announcing a picture on the device, handed to the grid as the
// main window hands them on: a cell in picture mode for the vehicle downloads it from the platform and shows it.
void DispatchPictureAlarm(CDlgPaneView* grid, int nVehicleId) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId);
    const auto device = vehicle ? vehicle->FindDeviceOfChannel(0) : nullptr;
    if (!device) return;
    constexpr size_t kAlarmSize = 748;
    constexpr size_t kType = 144;
    constexpr size_t kHasPicture = 156;
    constexpr size_t kPicturePath = 428;
    std::vector<uint8_t> alarm(kAlarmSize, 0);
    const std::string idno = device->GetIdno();
    std::memcpy(alarm.data(), idno.data(), std::min<size_t>(idno.size(), 31));
    alarm[kType] = 129;
    alarm[kHasPicture] = 1;
    const std::string path = "D:\\picture\\" + idno + "\\tour.jpg";
    std::memcpy(&alarm[kPicturePath], path.data(), std::min<size_t>(path.size(), 250));
    grid->DispatchAlarmRecord(*device, alarm);
}

}  // namespace

std::vector<CTour::Entry> PictureTourEntries(CTarnvikApp* app) {
    std::vector<CTour::Entry> entries;
    entries.push_back({QStringLiteral("snapshot_viewer"),
                       [app]() -> QWidget* {
                           CDlgPaneView* grid = ActiveGrid(app);
                           if (grid == nullptr) return nullptr;
                           CPVFrameWnd* cell = LiveCell(grid);
                           if (cell == nullptr) return nullptr;
                           const QString bmp = CaptureCell(cell);
                           if (bmp.isEmpty()) return nullptr;
                           auto* viewer = new CDlgSnapshot(app->MainWnd());
                           viewer->SetBmpFile(bmp, QDateTime::currentDateTime());
                           viewer->SetSource(cell->GetLiveVehicle(), cell->GetLiveChannel());
                           viewer->Create();
                           viewer->show();
                           return viewer;
                       },
                       300,
                       [](QWidget* viewer) {
                           viewer->hide();
                           delete viewer;
                       }});
    entries.push_back({QStringLiteral("preview_picture_cells"),
                       [app]() -> QWidget* {
                           CDlgPaneView* grid = ActiveGrid(app);
                           if (grid == nullptr) return nullptr;
                           grid->OnCommand(ID_GRID_LAYOUT_4);
                           CPVFrameWnd* live = LiveCell(grid);
                           if (live == nullptr) return nullptr;
                           const int vehicle = live->GetLiveVehicle();
                           const QString bmp = CaptureCell(live);
                           if (bmp.isEmpty()) return nullptr;
                           // A cell following the vehicle's pictures, and one showing a single picture.
                           for (int i = 0; i < grid->GetCellCount(); ++i) {
                               CPVFrameWnd* cell = grid->GetCell(i);
                               if (cell == live) continue;
                               if (cell->GetMode() != kCellPicture && grid->GetCell(i)->IsLive()) cell->CloseVideo();
                           }
                           grid->OpenPicturePreview(vehicle);
                           DispatchPictureAlarm(grid, vehicle);
                           const int free = grid->FindFreeCell();
                           if (free >= 0) grid->GetCell(free)->ShowSinglePicture(bmp);
                           QFile::remove(bmp);
                           CTour::Wait(kPictureWaitMs);
                           return app->MainWnd()->GetPanePreview();
                       },
                       150,
                       [app](QWidget*) {
                           if (CDlgPaneView* grid = ActiveGrid(app)) {
                               for (int i = 0; i < grid->GetCellCount(); ++i) {
                                   CPVFrameWnd* cell = grid->GetCell(i);
                                   if (cell->GetMode() == kCellPicture || cell->GetMode() == kCellSinglePicture)
                                       cell->ClosePicture();
                               }
                           }
                       }});
    return entries;
}

namespace {
const CTour::Registration kPictureTourEntries(1100, &PictureTourEntries);
}  // namespace

}  // namespace shell

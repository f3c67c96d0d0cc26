/*
 * Builds the tour's pictures of the live preview: each entry pairs an open step, which brings the
 * window into a state and returns the widget to picture, with a close step, left empty where that
 * state may stay. Most open steps go through Preview, which switches to the preview page and gives
 * null when the main window is not there. The entries work on one shared grid, so layout, focus
 * and running streams carry over from one to the next and their order in GridTourEntries matters.
 * FillCells is exported for other tour code that needs a filled grid.
 */
#include "automation/TourGrid.h"

#include <QMenu>

#include <set>
#include <string>

#include "app/TarnvikApp.h"
#include "automation/Tour.h"
#include "automation/TourMenus.h"
#include "controls/CxButton.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/panes/DlgPanePreview.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/DlgVideoCoverTip.h"
#include "video/grid/PVFrameWnd.h"
#include "video/grid/PreviewCommands.h"

namespace shell {

namespace {

// Time for the demo streams to connect and show pictures.
constexpr int kVideoWaitMs = 2500;

// The set sorts the idnos and drops duplicates, so the ids come out in idno order, not in id
// order, which keeps the filling order of the grid repeatable.
std::vector<int> OnlineVehicleIds() {
    std::set<std::string> idnos;
    g_VehicleBaseMgr.CollectVehicles(idnos, 0x01, 0x1111);
    std::vector<int> ids;
    // An idno that no longer resolves to a vehicle is left out.
    for (const std::string& idno : idnos)
        if (auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno)) ids.push_back(vehicle->GetId());
    return ids;
}

// Switches the page as a side effect, and one close step calls it for that alone. The result can
// be null, so callers test it before they ask for the grid.
CDlgPanePreview* Preview(CTarnvikApp* app) {
    CKestovaDlg* main = app->MainWnd();
    if (main == nullptr || main->GetTopTag() == nullptr) return nullptr;
    main->GetTopTag()->SwitchPage(0, 0);
    return main->GetPanePreview();
}

}  // namespace

// Only previews started by this call count towards cells; channels already on the grid are skipped
// uncounted. On an empty grid with cells at 4 and two vehicles of 3 and 8 channels, it opens
// channels 0 to 2 of the first and channel 0 of the second.
void FillCells(CDlgPaneView* grid, int cells) {
    int opened = 0;
    for (int id : OnlineVehicleIds()) {
        // The null test sits in the loop condition, so a vehicle that has gone since the ids were
        // collected simply adds no channels.
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(id);
        for (int channel = 0; vehicle && channel < vehicle->GetChannelCount() && opened < cells; ++channel) {
            // Streams left running by an earlier entry would otherwise show twice.
            if (grid->FindPreviewWindow(id, channel, 0, nullptr)) continue;
            // A full grid ends the whole fill, even when fewer than the wanted number were opened.
            const int free = grid->FindFreeCell();
            if (free < 0) return;
            // A start that fails is not counted, so a later channel can still make up the number.
            if (grid->GetCell(free)->StartPreview(id, channel, 0)) ++opened;
        }
    }
}

namespace {

// The open step runs after this function has returned, so it captures by value. The empty close
// step leaves the streams up for the entries that follow.
CTour::Entry Layout(CTarnvikApp* app, const QString& name, int command, int cells) {
    return {name,
            [app, command, cells]() -> QWidget* {
                CDlgPanePreview* preview = Preview(app);
                if (preview == nullptr) return nullptr;
                CDlgPaneView* grid = preview->GetActiveView();
                // The layout comes before the fill, because FillCells looks for free cells in the
                // grid as it then stands.
                grid->OnCommand(command);
                FillCells(grid, cells);
                CTour::Wait(kVideoWaitMs);
                return preview;
            },
            150, [](QWidget*) {}};
}

// Closes a menu picture and the tour's menus of the preview.
void CloseMenuPicture(CTarnvikApp* app, QWidget* picture) {
    // Takes the pane straight from the main window, not through Preview, so that closing a picture
    // does not switch the page. The menus are found by object name, so a menu made without that
    // name would be missed here.
    if (CDlgPanePreview* preview = app->MainWnd() ? app->MainWnd()->GetPanePreview() : nullptr)
        for (QMenu* menu : preview->findChildren<QMenu*>(QStringLiteral("TourGridMenu"))) menu->deleteLater();
    picture->close();
    // Deletion waits for the event loop, so events still being handled do not meet a destroyed
    // widget.
    picture->deleteLater();
}

// A grid menu dropped below its button, as a picture with the grid.
CTour::Entry GridMenu(CTarnvikApp* app, const QString& name, int menuId, int buttonId) {
    return {name,
            [app, menuId, buttonId]() -> QWidget* {
                CDlgPanePreview* preview = Preview(app);
                if (preview == nullptr) return nullptr;
                CDlgPaneView* grid = preview->GetActiveView();
                // As a child of the grid the menu lies below the preview pane, where the close
                // step searches for it by name.
                auto* menu = new QMenu(grid);
                menu->setObjectName(QStringLiteral("TourGridMenu"));
                grid->BuildMenu(menuId, menu);
                const CCxButton* button = grid->GetButton(buttonId);
                // The point is the button's lower left corner in screen coordinates. Unlike exec,
                // popup returns at once, so the picture can be made while the menu is open.
                menu->popup(button->mapToGlobal(QPoint(0, button->height())));
                return ShowWithPopup(grid, menu, 480);
            },
            150,
            [app](QWidget* picture) {
                if (CDlgPanePreview* preview = app->MainWnd() ? app->MainWnd()->GetPanePreview() : nullptr)
                    for (QMenu* menu : preview->findChildren<QMenu*>(QStringLiteral("TourGridMenu")))
                        menu->deleteLater();
                picture->close();
                picture->deleteLater();
            }};
}

}  // namespace

std::vector<CTour::Entry> GridTourEntries(CTarnvikApp* app) {
    std::vector<CTour::Entry> entries;
    entries.push_back(Layout(app, QStringLiteral("preview_layout4"), ID_GRID_LAYOUT_4, 4));
    entries.push_back(Layout(app, QStringLiteral("preview_layout16"), ID_GRID_LAYOUT_16, 16));
    // Maximising is a toggle, so the close step's second call takes the grid back; the two calls
    // must stay paired or later entries start from the wrong state.
    entries.push_back({QStringLiteral("preview_maximised"),
                       [app]() -> QWidget* {
                           CDlgPanePreview* preview = Preview(app);
                           if (preview == nullptr) return nullptr;
                           CDlgPaneView* grid = preview->GetActiveView();
                           grid->SetFocusCell(0);
                           grid->ToggleMaximize();
                           CTour::Wait(500);
                           return preview;
                       },
                       150,
                       [app](QWidget*) {
                           if (CDlgPanePreview* preview = Preview(app)) preview->GetActiveView()->ToggleMaximize();
                       }});
    // Returns the whole main window, since the column lies outside the preview page. The close
    // step calls Preview only to switch back to page 0.
    entries.push_back({QStringLiteral("preview_column"),
                       [app]() -> QWidget* {
                           CKestovaDlg* main = app->MainWnd();
                           if (main == nullptr || main->GetTopTag() == nullptr) return nullptr;
                           main->GetTopTag()->SwitchPage(3, 0);
                           CTour::Wait(500);
                           return main;
                       },
                       150, [app](QWidget*) { Preview(app); }});
    // The single wait at the end covers both the streams connecting and the recording. The close
    // step fetches cell 0 afresh and stops the recording there, so both steps must name the same
    // cell.
    entries.push_back({QStringLiteral("preview_recording_cell"),
                       [app]() -> QWidget* {
                           CDlgPanePreview* preview = Preview(app);
                           if (preview == nullptr) return nullptr;
                           CDlgPaneView* grid = preview->GetActiveView();
                           grid->OnCommand(ID_GRID_LAYOUT_4);
                           FillCells(grid, 4);
                           CPVFrameWnd* cell = grid->GetCell(0);
                           grid->SetFocusCell(0);
                           cell->OnCommand(ID_PV_START_RECORD);
                           CTour::Wait(kVideoWaitMs);
                           return preview;
                       },
                       150,
                       [app](QWidget*) {
                           if (CDlgPanePreview* preview = Preview(app))
                               preview->GetActiveView()->GetCell(0)->OnCommand(ID_PV_STOP_RECORD);
                       }});
    // The menu opens a third of the way into the cell: in a cell of 300 by 240 it appears at 100,
    // 80. It carries the shared object name so that CloseMenuPicture can find it.
    entries.push_back({QStringLiteral("preview_cell_menu"),
                       [app]() -> QWidget* {
                           CDlgPanePreview* preview = Preview(app);
                           if (preview == nullptr) return nullptr;
                           CDlgPaneView* grid = preview->GetActiveView();
                           CPVFrameWnd* cell = grid->GetCell(0);
                           auto* menu = new QMenu(grid);
                           menu->setObjectName(QStringLiteral("TourGridMenu"));
                           cell->BuildContextMenu(menu);
                           menu->popup(cell->mapToGlobal(QPoint(cell->width() / 3, cell->height() / 3)));
                           return ShowWithPopup(grid, menu, 480);
                       },
                       150, [app](QWidget* picture) { CloseMenuPicture(app, picture); }});
    entries.push_back(
        GridMenu(app, QStringLiteral("preview_menu_stream_mode"), IDR_MENU_STREAM_MODE, video::IDC_BTN_STREAM_MODE));
    entries.push_back(GridMenu(app, QStringLiteral("preview_menu_aspect"), IDR_MENU_ASPECT, video::IDC_BTN_ASPECT));
    entries.push_back(GridMenu(app, QStringLiteral("preview_menu_capture"), IDR_MENU_CAPTURE, video::IDC_BTN_CAPTURE));
    entries.push_back(GridMenu(app, QStringLiteral("preview_menu_start"), IDR_MENU_START, video::IDC_BTN_START));
    entries.push_back(GridMenu(app, QStringLiteral("preview_menu_stop"), IDR_MENU_STOP, video::IDC_BTN_STOP));
    entries.push_back({QStringLiteral("video_cover_tip"),
                       [app]() -> QWidget* {
                           auto* tip = new CDlgVideoCoverTip(app->MainWnd());
                           tip->Create();
                           tip->show();
                           return tip;
                       },
                       150,
                       [](QWidget* tip) {
                           tip->hide();
                           tip->deleteLater();
                       }});
    // Ends the streams that the entries above leave running, so it belongs last: the menu entries
    // do not refill the grid themselves.
    entries.push_back({QStringLiteral("preview_closed"),
                       [app]() -> QWidget* {
                           CDlgPanePreview* preview = Preview(app);
                           if (preview == nullptr) return nullptr;
                           preview->CloseAllVideo();
                           return preview;
                       },
                       150, [](QWidget*) {}});
    return entries;
}

namespace {
// Constructed during static initialisation, so it hands over just the function's address; the
// entries are built when that function is called with the app.
const CTour::Registration kGridTourEntries(900, &GridTourEntries);
}  // namespace

}  // namespace shell

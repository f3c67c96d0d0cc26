#pragma once

// The default customer build's hooks (feature bit 16). Each hook tests the bit first and, when it is clear,
// does nothing and returns 0, so the caller runs its ordinary code. The hooks on the picture cell, its
// loader and the event list come with the live-video and alarm modules, whose types they act on.
// UI thread only.

#include <QRect>

#include <cstdint>
#include <memory>
#include <span>

#include "foundation/StaticObject.h"
#include "model/AlarmRecord.h"
#include "streamora/streamora.h"

class CAlarmList;
class CCellPictureLoader;
class CEventStore;
class CDlgPaneView;
class CPVFrameWnd;
class CDevBase;
class QPainter;
class QWidget;

// The live-video part makes the picture loader and gives it this deleter, so the rest frees it without its type.
struct CellPictureLoaderDeleter {
    void (*destroy)(CCellPictureLoader*) = nullptr;
    void operator()(CCellPictureLoader* loader) const {
        if (destroy != nullptr) destroy(loader);
    }
};

class CVersionForUndefine : public CStaticObject<CVersionForUndefine> {
public:
    CVersionForUndefine();
    // Deletes the picture loader (stopping it) first.
    ~CVersionForUndefine() override;

    int IsEnabled() const;
    // Shows the picture cell with the state only on page 3 (map and video); hides it elsewhere; a null cell
    // is skipped.
    int ShowPictureCell(QWidget* cell, bool bShow) const;
    int PlacePictureCell(QWidget* cell, const QRect& rect) const;
    // The track replay's step for a speed slider position from 1 up: 2000 / position ms.
    int GetReplayStep(int* pStepMs, int nPosition) const;
    // A cell in picture mode adds no picture-player entries of its own to its menu.
    int IsPictureModeMenuHandled() const;

    // ---- the picture cell of a live-video grid (kind 101)
    // A hidden picture cell of the grid in picture mode (title 16125); null with the bit clear.
    CPVFrameWnd* CreatePictureCell(CDlgPaneView* grid);
    // Deletes the loader (stopping it) and the cell; 1.
    int DestroyPictureCell(CPVFrameWnd* cell);
    int SetPictureCellAspect(CPVFrameWnd* cell, int aspect) const;
    int RelayoutPictureCell(CPVFrameWnd* cell) const;
    int DispatchAlarmToPictureCell(const CDevBase& device, std::span<const uint8_t> alarmRecord, CPVFrameWnd* cell);
    // The vehicle's pictures in the picture cell; the grid's request ends when it returns non-zero.
    int StartPictureForVehicle(CPVFrameWnd* cell, int nVehicleId);
    // 1 when there is no target cell or it is the picture cell (a drop on it is ignored).
    int IsPictureCell(const CPVFrameWnd* cell) const;
    // On the map-and-video page: the cells of the focused cell's group of four that show another vehicle close.
    int CloseOtherVehicleCells(CDlgPaneView* grid, int nVehicleId) const;

    // ---- the event pane's lists
    // An online (17) or offline (67) record becomes a line at the top of the system-event list ("vehicle text"
    // at the record's time) instead of an alarm row; 1 when written, 0 without the bit or for other types.
    int AddOnlineEventText(const model::VehiAlarmRecord& record, CEventStore& events) const;
    // The alarm list's own commands: 33137 deletes the selected row as 33141 does (its marker first), 19982 sets
    // its column 4 to text 19981. 1 when handled, 0 without the bit or for other commands.
    static constexpr int kCmdDeleteRow = 33137;
    static constexpr int kCmdMarkRow = 19982;
    int OnAlarmListCommand(int command, CAlarmList& list, int selected) const;

    // ---- the cell picture loader: one loader, owned by one cell at a time
    // Creates the loader for this cell (or gives an owner-less loader to it) and starts it for its owner;
    // 0 for any other cell.
    int StartCellTask(CPVFrameWnd* cell);
    // 1 when the loader exists and belongs to the cell.
    int IsLoaderCell(const CPVFrameWnd* cell) const;
    // The loader's state for its owner cell, else 0.
    int GetLoaderState(const CPVFrameWnd* cell) const;
    // Queues a picture record announced to the owner cell.
    int QueueAlarmFile(const SearchFileRecord& record, const CPVFrameWnd* cell);
    int QueueVehicle(int nVehicleId, const CPVFrameWnd* cell);
    // Draws the loader's picture; 0 when there is no loader.
    int UpdatePicture(QPainter* painter, const QRect& rect);
    // Stops the loader, takes its owner and empties its id queue; the stop result, 0 without a loader.
    int StopPicture();
    // The owner cell's WM_PV_PICTURE from the loader: the title of the shown picture.
    int ApplyLoaderPicture(const CPVFrameWnd* cell);
    // Deletes the loader (stopping it); a grid that goes calls it.
    void DeleteLoader();
    CCellPictureLoader* GetLoader() const { return m_pLoader.get(); }

    // The names this build carries; nothing reads the file.
    static constexpr const char* kTurnDownFile = ".\\AlarmTurnDown.ini";
    static constexpr const char* kTurnDownSection = "CONFIG";
    static constexpr const char* kTurnDownKey = "turndown";

private:
    std::unique_ptr<CCellPictureLoader, CellPictureLoaderDeleter> m_pLoader;
};

extern CVersionForUndefine g_VersionForUndefine;

/*
 * Shows one found recording or picture in the first cell of a one-cell grid, with a control bar
 * below it. PlayRecord prepares the cell (title, picture closed, video surface on) and then hands
 * the file, the channel, the span and the cell's window to the control bar, which does the
 * playing. ShowPicture switches the same cell the other way, so the two undo each other's video
 * flag.
 */
#include "playback/ui/DlgRecPlayback.h"

#include <QPainter>

#include "controls/Drawing.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"
#include "platform/ui/DlgItem.h"
#include "playback/logic/RecordLayouts.h"
#include "playback/logic/SearchConditions.h"
#include "playback/play/DlgRecPlaybackControl.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/GridMath.h"
#include "video/grid/PVFrameWnd.h"
#include "video/grid/PVVideoWnd.h"

CDlgRecPlayback::CDlgRecPlayback(QWidget* parent) : QWidget(parent) {
    setObjectName("IDD_DLG_REC_PLAYBACK");
    platform::ui::SetDlgCtrlID(this, kDialogId);
    m_pGrid = new CDlgPaneView(this, 1, CDlgPaneView::kPaneModePlaybackHost);
    m_pGrid->SetLayout(video::kLayoutOne);
    m_pGrid->show();
    m_pControl = new CDlgRecPlaybackControl(this);
    m_pControl->show();
}

CDlgRecPlayback::~CDlgRecPlayback() {
    // The control bar is a child widget and is deleted only after this body, so it can still be
    // told to stop.
    StopPlayback();
}

void CDlgRecPlayback::PlayRecord(const FoundFileEntry* pEntry, int nChannel, int nBeginMs, int nEndSecond) {
    if (pEntry == nullptr) return;
    const SearchFileRecord& file = pEntry->record;
    // The field is a fixed-size array, so its size bounds the read; the registry is asked in
    // UTF-8.
    const std::string_view devIdno = platform::FieldText(file.szDevIdno, sizeof file.szDevIdno);
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(platform::AnsiToUtf8(devIdno));
    CPVFrameWnd* cell = m_pGrid->GetCell(0);
    // For a device that is not in the registry the title stays as it was and the file still plays.
    if (vehicle && cell != nullptr) {
        const QString title =
            QStringLiteral("%1 - %2").arg(vehicle->GetDisplayName(), vehicle->GetChannelName(nChannel));
        cell->SetCellTitle(title);
        // The cell stays out of the live modes, where the title bar shows the title: it goes there too.
        cell->SetCentreText(title);
    }
    if (cell != nullptr) {
        // A picture shown before gives way to the video surface.
        if (!cell->IsEmpty()) cell->ClosePicture();
        cell->GetVideoWnd()->ShowRestartButton(false);
        cell->GetVideoWnd()->SetVideoFlag(true);
    }
    // End second 0 (the request's "no end") plays to the file's end.
    const int nEnd = nEndSecond > 0 ? nEndSecond : file.nEndSeconds;
    // Turns the end from a second of the day into milliseconds from the file's beginning: a file
    // from 3600 played to 5400 gives 1800000. The product is formed in 64 bits.
    const int64_t nEndMs = (int64_t{nEnd} - file.nBegSeconds) * 1000;
    m_pControl->Play(&file, nChannel, nBeginMs, static_cast<int>(nEndMs),
                     cell != nullptr ? cell->GetVideoWindow() : nullptr);
}

void CDlgRecPlayback::StopPlayback() {
    if (m_pControl != nullptr) m_pControl->Stop();
}

void CDlgRecPlayback::ShowPicture(const QString& path) {
    // The last played picture would cover it.
    if (CPVFrameWnd* cell = m_pGrid->GetCell(0)) cell->GetVideoWnd()->SetVideoFlag(false);
    m_pGrid->SetFirstCellPicture(path);
}

void CDlgRecPlayback::ApplyAspect() {
    m_pGrid->ApplyAspect();
}

void CDlgRecPlayback::RelayoutCells() {
    m_pGrid->RelayoutCells();
}

void CDlgRecPlayback::resizeEvent(QResizeEvent*) {
    const PlaybackPaneLayout layout = LayoutPlaybackPane(RECT{0, 0, width(), height()});
    m_pGrid->setGeometry(ToQRect(layout.grid));
    m_pControl->setGeometry(ToQRect(layout.bar));
    // Called once the grid and the bar have their new geometry.
    m_pControl->AdjustPicture();
}

void CDlgRecPlayback::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    FillSolidRect(&painter, RECT{0, 0, width(), height()}, RGB(192, 191, 190));
    // Inset by one pixel on each side, which leaves the grey fill as a frame.
    FillSolidRect(&painter, RECT{1, 1, width() - 1, height() - 1}, RGB(255, 255, 255));
}

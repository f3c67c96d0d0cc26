/*
 * Runs the grid of video cells: the constructor builds them all once, and later code decides which
 * are on the page and which one a command reaches. Toolbar clicks and menu choices mostly meet in
 * OnCommand, which acts on the focused cell or on the whole grid. Layout, page and focus live in
 * m_page; after a layout or page change ArrangeWindows computes the places and shows or hides the
 * cells. PTZ and colour commands go out through the linkara library, and their results come back
 * as posted messages that carry a record to be released.
 */
#include "video/grid/DlgPaneView.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimerEvent>

#include <atomic>

#include "common/ShellHelpers.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/Drawing.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/TimeUtil.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "linkara/linkara.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/UserPrivilegeManger.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/Time.h"
#include "platform/WindowHooks.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "services/MenuManager.h"
#include "services/ShellFrame.h"
#include "services/VersionForUndefine.h"
#include "video/VideoHost.h"
#include "video/grid/PVFrameWnd.h"
#include "video/grid/PVTitleWnd.h"
#include "video/grid/PVVideoWnd.h"
#include "video/grid/PreviewCommands.h"
#include "video/grid/PreviewUi.h"
#include "video/panes/DlgPaneColor.h"
#include "video/picture/PicturePlay.h"
#include "video/player/PVPolling.h"
#include "video/player/PVRealPlay.h"

using namespace video;

namespace {

// Each grid takes the next number when it is built, so AcceptsCellDrag can tell a drag from this
// grid from one that began in another. The count starts at 1, so no grid starts out with number 0.
std::atomic<uint64_t> g_nextGridId{1};

// Button id, skin image stem (normal, light, over) and caption text.
struct ToolButton {
    int nId;
    // Null for a button without skin images; LoadSkin then leaves its pictures alone.
    const char* normal;
    const char* light;
    const char* over;
    int nCaption;
};

constexpr ToolButton kToolButtons[] = {
    {IDC_BTN_PAGE_UP, "dlg_pane_view_page_up.jpg", "dlg_pane_view_page_up_light.jpg", "dlg_pane_view_page_up_over.jpg",
     16059},
    {IDC_BTN_PAGE_DOWN, "dlg_pane_view_page_down.jpg", "dlg_pane_view_page_down_light.jpg",
     "dlg_pane_view_page_down_over.jpg", 16060},
    {IDC_BTN_ASPECT, "dlg_pane_view_size.jpg", "dlg_pane_view_size_light.jpg", "dlg_pane_view_size_over.jpg", 39005},
    {IDC_BTN_STREAM_MODE, "dlg_pane_view_mode.jpg", "dlg_pane_view_mode_light.jpg", "dlg_pane_view_mode_over.jpg",
     39006},
    {IDC_BTN_CAPTURE, "dlg_pane_capture.jpg", "dlg_pane_capture_light.jpg", "dlg_pane_view_capture_over.jpg", 10016},
    {IDC_BTN_CAPTURE_ARROW, "dlg_pane_view_drop.jpg", "dlg_pane_view_drop_light.jpg", "dlg_pane_view_drop_over.jpg",
     10016},
    {IDC_BTN_SOUND, "dlg_pane_view_sound_close.jpg", "dlg_pane_view_sound_close_light.jpg",
     "dlg_pane_view_sound_close_over.jpg", 26016},
    {IDC_BTN_TALK, nullptr, nullptr, nullptr, 25023},
    {IDC_BTN_START, "dlg_pane_view_start.jpg", "dlg_pane_view_start_light.jpg", "dlg_pane_view_start_over.jpg", 33104},
    {IDC_BTN_START_ARROW, "dlg_pane_view_drop.jpg", "dlg_pane_view_drop_light.jpg", "dlg_pane_view_drop_over.jpg",
     33104},
    {IDC_BTN_STOP, "dlg_pane_view_stop.jpg", "dlg_pane_view_stop_light.jpg", "dlg_pane_view_stop_over.jpg", 33105},
    {IDC_BTN_STOP_ARROW, "dlg_pane_view_drop.jpg", "dlg_pane_view_drop_light.jpg", "dlg_pane_view_drop_over.jpg",
     33105},
    {IDC_BTN_FULL_SCREEN, "dlg_pane_full_screen.jpg", "dlg_pane_full_screen_light.jpg", "dlg_pane_full_screen_over.jpg",
     69302},
};

void SetButtonImages(CCxButton* button, const QString& normal, const QString& light, const QString& over) {
    button->SetImages(controls::SkinFile(normal), controls::SkinFile(light), controls::SkinFile(over));
}

// Square layouts use their side length as code, so 16 cells give 4; the 6 and 8 cell layouts have
// named codes. Zero means that the command is no layout command, and OnCommand goes on to its own
// switch.
int LayoutCodeOfCommand(int nId) {
    switch (nId) {
        case ID_GRID_LAYOUT_1:
            return 1;
        case ID_GRID_LAYOUT_4:
            return 2;
        case ID_GRID_LAYOUT_9:
            return 3;
        case ID_GRID_LAYOUT_16:
            return 4;
        case ID_GRID_LAYOUT_6:
            return kLayoutBigCell6;
        case ID_GRID_LAYOUT_8:
            return kLayoutBigCell8;
        default:
            return 0;
    }
}

// Null both when the host table has no colour pane function and when that function finds no
// window; the caller then posts nothing.
HWND ColorPaneWindow() {
    const auto& colorPane = GetVideoHost().colorPaneWindow;
    QWidget* color = colorPane ? colorPane() : nullptr;
    return color != nullptr ? platform::ui::HwndOf(color) : nullptr;
}

}  // namespace

// The order matters: the page must be set and the buttons made before LoadSkin, which looks
// buttons up by id and checks the one of the current layout. The cells must exist before
// SetFocusCell marks the first one.
CDlgPaneView::CDlgPaneView(QWidget* parent, int viewNumber, int paneMode)
    : QWidget(parent), m_nGridId(g_nextGridId++), m_nViewNumber(viewNumber), m_nPaneMode(paneMode) {
    // Qt does not clear the background for this widget, so paintEvent has to cover the whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_nMaxScreens = g_ConfigLumivoINI.GetShowBestViewNum();
    // The number of cells is the square of the largest side: a side of 6 gives 36 cells. It is the
    // upper bound for every cell index in this class.
    m_page.nCount = m_nMaxScreens * m_nMaxScreens;
    m_page.nLayout = StartLayoutOf(g_ConfigLumivoINI.GetLayoutViewMode(), m_nMaxScreens);
    m_nGap = g_UIManager.GetVideoInterval();
    CreateButtons();
    LoadSkin();
    // Cells start hidden and ArrangeWindows shows those of the page. Later loops use every slot
    // below nCount without a null check, so this loop has to fill them all.
    for (int i = 0; i < m_page.nCount; ++i) {
        auto* cell = new CPVFrameWnd(this, i, this);
        cell->hide();
        cell->SetTitleText(QString::number(i + 1));
        cell->ClearTitle();
        m_cells[i] = cell;
    }
    m_pPictureCell = g_VersionForUndefine.CreatePictureCell(this);
    UpdateLayoutButtons();
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
        if (id == kAutoCloseTimer) CheckAutoClose();
        return 0;
    });
    target->SetTimer(kAutoCloseTimer, kAutoCloseMs);
    target->SetHandler(WM_PTZ_RESULT, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnCommandResult(reinterpret_cast<CmdResultMsg*>(wParam));
        return 0;
    });
    // A posted result owns its record. The handler releases it through OnCommandResult; this
    // releases it when the message is discarded instead, which would otherwise leak it.
    target->SetDiscard(WM_PTZ_RESULT,
                       [](WPARAM wParam, LPARAM) { LINKARA_MCReleaseMsg(reinterpret_cast<CmdResultMsg*>(wParam)); });
    target->SetHandler(WM_COLOR_RESULT, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnCommandResult(reinterpret_cast<CmdResultMsg*>(wParam));
        // The colour tab waits for this before it sends its newest values.
        if (const HWND colorPane = ColorPaneWindow()) PostMessage(colorPane, CDlgPaneColor::WM_COLOR_ACK, 0, 0);
        return 0;
    });
    target->SetDiscard(WM_COLOR_RESULT,
                       [](WPARAM wParam, LPARAM) { LINKARA_MCReleaseMsg(reinterpret_cast<CmdResultMsg*>(wParam)); });
    // The cell is marked even if the stored focus is already 0, because SetFocusCell marks its
    // target in either case.
    SetFocusCell(0);
}

// The cells are deleted here, before the base class destructor runs, so the grid's own members
// still exist while they go.
CDlgPaneView::~CDlgPaneView() {
    g_VersionForUndefine.DestroyPictureCell(m_pPictureCell);
    m_pPictureCell = nullptr;
    for (CPVFrameWnd*& cell : m_cells) {
        delete cell;
        cell = nullptr;
    }
}

// Null for an index outside 0 to nCount - 1. Callers rely on this: they pass a focus of -1 or a
// failed search result straight in and test only the pointer.
CPVFrameWnd* CDlgPaneView::GetCell(int index) const {
    return index >= 0 && index < m_page.nCount ? m_cells[index] : nullptr;
}

CCxButton* CDlgPaneView::GetButton(int id) const {
    const auto it = m_buttons.find(id);
    return it != m_buttons.end() ? it->second : nullptr;
}

bool CDlgPaneView::HasPrivilege(int id) const {
    return g_UserPrivilegeManger.HasPrivilege(id) != 0;
}

void CDlgPaneView::CreateButtons() {
    auto make = [this](int id, int caption) {
        auto* button = new CCxButton(this);
        button->setObjectName(QStringLiteral("btn%1").arg(id));
        button->setToolTip(CLanguage::Text(caption));
        button->setAccessibleName(CLanguage::Text(caption));
        m_buttons[id] = button;
        return button;
    };
    for (const LayoutButton& layout : LayoutButtons()) {
        CCxButton* button = make(layout.nButtonId, layout.nCaptionId);
        button->setCheckable(true);
        // The click handler outlives this loop, so it captures a copy of the code and not the
        // loop's reference.
        const int code = layout.nCode;
        connect(button, &QAbstractButton::clicked, this, [this, code] { OnLayoutButton(code); });
    }
    for (const ToolButton& tool : kToolButtons) {
        CCxButton* button = make(tool.nId, tool.nCaption);
        const int id = tool.nId;
        connect(button, &QAbstractButton::clicked, this, [this, id] {
            switch (id) {
                case IDC_BTN_PAGE_UP:
                    OnCommand(ID_GRID_PAGE_PREV);
                    break;
                case IDC_BTN_PAGE_DOWN:
                    OnCommand(ID_GRID_PAGE_NEXT);
                    break;
                case IDC_BTN_ASPECT:
                    DropMenu(IDR_MENU_ASPECT, IDC_BTN_ASPECT);
                    break;
                case IDC_BTN_STREAM_MODE:
                    DropMenu(IDR_MENU_STREAM_MODE, IDC_BTN_STREAM_MODE);
                    break;
                case IDC_BTN_CAPTURE:
                    OnCommand(ID_PV_CAPTURE);
                    break;
                case IDC_BTN_CAPTURE_ARROW:
                    // The arrow's menu opens under the main button, not under the arrow; the start
                    // and stop arrows do the same.
                    DropMenu(IDR_MENU_CAPTURE, IDC_BTN_CAPTURE);
                    break;
                case IDC_BTN_SOUND:
                    OnSoundButton();
                    break;
                case IDC_BTN_TALK:
                    OnCommand(ID_GRID_TALK);
                    break;
                case IDC_BTN_START:
                    OnCommand(ID_GRID_START);
                    break;
                case IDC_BTN_START_ARROW:
                    DropMenu(IDR_MENU_START, IDC_BTN_START);
                    break;
                case IDC_BTN_STOP:
                    OnCommand(ID_GRID_STOP);
                    break;
                case IDC_BTN_STOP_ARROW:
                    DropMenu(IDR_MENU_STOP, IDC_BTN_STOP);
                    break;
                case IDC_BTN_FULL_SCREEN:
                    shell::FrameToggleFullScreen();
                    break;
                default:
                    break;
            }
        });
    }
    // Stays hidden until ArrangeWindows finds it among the shown buttons of the tool row.
    m_buttons[IDC_BTN_TALK]->hide();
}

void CDlgPaneView::LoadSkin() {
    for (const LayoutButton& layout : LayoutButtons()) {
        // The images are named after the number of cells, not the layout code: a layout of 9 cells
        // loads dlg_pane_view_9.jpg and its light and over variants.
        const QString n = QString::number(layout.nCells);
        SetButtonImages(m_buttons[layout.nButtonId], QStringLiteral("dlg_pane_view_%1.jpg").arg(n),
                        QStringLiteral("dlg_pane_view_light_%1.jpg").arg(n),
                        QStringLiteral("dlg_pane_view_over_%1.jpg").arg(n));
        m_buttons[layout.nButtonId]->setChecked(layout.nCode == m_page.nLayout);
    }
    for (const ToolButton& tool : kToolButtons)
        if (tool.normal != nullptr)
            SetButtonImages(m_buttons[tool.nId], QLatin1String(tool.normal), QLatin1String(tool.light),
                            QLatin1String(tool.over));
}

// ---- layout, pages, focus

void CDlgPaneView::SetLayout(int code) {
    if (!IsLayoutCode(code)) return;
    // Choosing the current layout again does nothing, unless client bit 18 is set; then the whole
    // change runs once more.
    if (code == m_page.nLayout && g_VersionsMgr.TestClientBit(18) == 0) return;
    if (const LayoutButton* old = LayoutButtonOfCode(m_page.nLayout)) m_buttons[old->nButtonId]->setChecked(false);
    if (const LayoutButton* now = LayoutButtonOfCode(code)) m_buttons[now->nButtonId]->setChecked(true);
    ApplyLayout(m_page, code);
    // ApplyLayout works on the page state alone, so the focused cell is marked and the talk button
    // updated here, before the windows are moved.
    SetFocusCell(m_page.nFocus);
    ArrangeWindows();
}

void CDlgPaneView::OnLayoutButton(int code) {
    SetLayout(code);
    // A click toggles a checkable button, and SetLayout may return early for the current layout.
    // Without this line a second click on the same button would leave it unchecked.
    if (const LayoutButton* now = LayoutButtonOfCode(m_page.nLayout)) m_buttons[now->nButtonId]->setChecked(true);
    // Only a button click stores the layout; a layout command that comes through OnCommand changes
    // the grid without saving it.
    g_ConfigLumivoINI.SetLayoutViewMode(code);
}

void CDlgPaneView::TurnPage(bool forward) {
    const int oldFocus = m_page.nFocus;
    // The move is worked out on a copy, so m_page.nFocus still names the old cell when
    // SetFocusCell runs. SetFocusCell needs that old index to unmark the cell and to move the
    // sound.
    GridPage next = m_page;
    video::TurnPage(next, forward);
    m_page.nPageStart = next.nPageStart;
    if (next.nFocus != oldFocus) SetFocusCell(next.nFocus);
    ArrangeWindows();
}

void CDlgPaneView::SetFocusCell(int index) {
    // An index out of range changes nothing, so the earlier focus stays.
    if (index < 0 || index >= m_page.nCount) return;
    if (index != m_page.nFocus) {
        if (CPVFrameWnd* old = GetCell(m_page.nFocus)) {
            old->SetFocused(false);
            // Sound follows the focus: with sound on, the old cell is silenced before the new one
            // is switched on, so the two are not left playing together.
            if (GetPreviewUi().isSoundOn()) {
                old->StopSound();
                if (CPVFrameWnd* now = GetCell(index)) now->SoundOn();
            }
        }
        m_page.nFocus = index;
    }
    // Runs also when the index is unchanged; SetLayout and SetColumnMode call with the stored
    // focus and count on the mark being set again.
    if (CPVFrameWnd* cell = GetCell(index)) cell->SetFocused(true);
    OnFocusChanged();
}

void CDlgPaneView::OnFocusChanged() {
    const CPVFrameWnd* cell = GetFocusCell();
    // Talk-back needs a live cell, so the button is off for a missing focus and for empty, picture
    // and polling cells.
    if (CCxButton* talk = GetButton(IDC_BTN_TALK)) talk->setEnabled(cell != nullptr && cell->IsLive());
}

void CDlgPaneView::ToggleMaximize() {
    // Column mode and the one-cell layout ignore the request and keep the maximised flag as it is.
    if (m_page.bColumnMode || m_page.nLayout == kLayoutOne) return;
    m_page.bMaximised = !m_page.bMaximised;
    ArrangeWindows();
}

void CDlgPaneView::SetColumnMode(bool on) {
    ApplyColumnMode(m_page, on);
    SetFocusCell(m_page.nFocus);
    UpdateLayoutButtons();
    ArrangeWindows();
}

// Sets a first visibility from pane mode, column mode and the largest side. ArrangeWindows later
// hides all buttons and shows those that the tool row places, so its answer is the one that lasts.
void CDlgPaneView::UpdateLayoutButtons() {
    for (const LayoutButton& layout : LayoutButtons())
        m_buttons[layout.nButtonId]->setVisible(!m_page.bColumnMode && IsLayoutButtonOffered(layout, m_nMaxScreens) &&
                                                m_nPaneMode == kPaneModePreview);
}

void CDlgPaneView::ArrangeWindows() {
    // There is nothing to place until the first cell exists, and the loops below use the cells
    // without further checks.
    if (m_cells[0] == nullptr) return;
    // Painting is held back while many windows move, so the steps between are not drawn. Updates
    // are switched on again at the end; a return added between the two would leave the grid
    // without repaints.
    setUpdatesEnabled(false);
    // Leaves one pixel free at each edge: a grid of 800 by 600 gives 1, 1 to 799, 599.
    const RECT shrunk{1, 1, width() - 1, height() - 1};
    RECT area;
    const bool fullScreen = shell::FrameIsFullScreen();
    // Outside the preview pane, and in full screen, there is no tool row, and the cells get its
    // room.
    if (m_nPaneMode != kPaneModePreview || fullScreen) {
        for (auto& [id, button] : m_buttons) button->hide();
        area = CellAreaWithoutToolRow(shrunk, m_nPaneMode == kPaneModePlaybackHost);
    } else {
        ToolRowInput in;
        in.shrunk = shrunk;
        in.nRowHeight = 20;
        in.nGap = m_nGap;
        in.nMaxScreens = m_nMaxScreens;
        in.bColumnMode = m_page.bColumnMode;
        in.bSoundPrivilege = m_bSoundPrivilege;
        in.bStartPrivilege = m_bStartPrivilege;
        in.style = ToolRowStyle{g_VersionsMgr.TestClientBit(12) != 0, g_VersionsMgr.TestClientBit(18) != 0};
        const ToolRow row = ArrangeToolRow(in);
        // All are hidden first because the row lists only the buttons it places; one left over
        // from an earlier arrangement would otherwise stay on the screen.
        for (auto& [id, button] : m_buttons) button->hide();
        for (const ToolButtonPlace& place : row.buttons) {
            CCxButton* button = m_buttons[place.nId];
            button->setGeometry(ToQRect(place.rc));
            button->setVisible(place.bShown);
        }
        area = row.cellArea;
    }
    const auto places = ArrangeCells(m_page, area, m_nGap, m_pPictureCell != nullptr);
    // Every cell counts as hidden until a place names it, so cells of other pages vanish without
    // being listed.
    std::vector<bool> shown(m_page.nCount, false);
    m_lastPlaces.clear();
    bool pictureCellPlaced = false;
    for (const CellPlace& place : places) {
        // Index -1 stands for the picture cell, which is no member of m_cells; the range check
        // below then skips it and any other index outside the grid.
        if (place.nIndex == -1 && m_pPictureCell != nullptr) {
            g_VersionForUndefine.PlacePictureCell(m_pPictureCell, ToQRect(place.rc));
            pictureCellPlaced = true;
        }
        if (place.nIndex < 0 || place.nIndex >= m_page.nCount) continue;
        shown[place.nIndex] = true;
        m_lastPlaces[place.nIndex] = place.rc;
        m_cells[place.nIndex]->setGeometry(ToQRect(place.rc));
    }
    // Visibility is set after the geometry, so a cell that appears is already at its new place.
    for (int i = 0; i < m_page.nCount; ++i) m_cells[i]->setVisible(shown[i]);
    g_VersionForUndefine.ShowPictureCell(m_pPictureCell, pictureCellPlaced);
    setUpdatesEnabled(true);
    update();
}

// ---- choosing cells and opening video

std::vector<CellUse> CDlgPaneView::CellUses() const {
    std::vector<CellUse> uses(m_page.nCount);
    for (int i = 0; i < m_page.nCount; ++i) {
        uses[i].bPlaying = m_cells[i]->IsPlaying();
        // A cell counts as visible when the page shows it, also before the grid is on the screen.
        uses[i].bVisible = IsCellOnPage(i);
    }
    return uses;
}

// Gives the number counted from 1, as the cell titles show it, while the other searches here give
// an index from 0; OpenLinkedChannel subtracts one. The output is left alone when nothing is
// found.
bool CDlgPaneView::FindPreviewWindow(int nVehicleId, int nChannel, int nMainStreamFlag, int* pNumber) const {
    for (int i = 0; i < m_page.nCount; ++i) {
        if (m_cells[i]->IsShowingLive(nVehicleId, nChannel, nMainStreamFlag)) {
            if (pNumber != nullptr) *pNumber = i + 1;
            return true;
        }
    }
    return false;
}

int CDlgPaneView::FindFreeCell() const {
    const auto uses = CellUses();
    return video::FindFreeCell(uses, m_page.nFocus);
}

// Returns false and leaves the output untouched when the choice finds no cell.
bool CDlgPaneView::ChooseCell(int preferred, int* pIndex) const {
    const auto uses = CellUses();
    const int index = video::ChooseCell(uses, m_page.nFocus, preferred);
    if (index < 0) return false;
    if (pIndex != nullptr) *pIndex = index;
    return true;
}

int CDlgPaneView::PreviewInNextWindow(int nVehicleId, int nChannel, int nMainStreamFlag) {
    // Runs before the choice below, so a cell that it frees can be picked.
    if (g_LayoutMgr.GetPage() == 3) g_VersionForUndefine.CloseOtherVehicleCells(this, nVehicleId);
    int index = -1;
    // The channel doubles as the preferred cell: channel 2 asks for the cell with index 2.
    if (!ChooseCell(nChannel, &index)) return 0;
    CPVFrameWnd* cell = m_cells[index];
    cell->StartPreview(nVehicleId, nChannel, nMainStreamFlag);
    cell->SetAlarmText(QString());
    // Another cell may still remember the same channel from earlier. It forgets it here, so that
    // "start all" does not open the channel a second time.
    ForgetSourceInOtherCells(index, nVehicleId, nChannel, nMainStreamFlag);
    return 1;
}

void CDlgPaneView::PreviewInFocusWindow(int nVehicleId, int nChannel, int nMainStreamFlag) {
    if (g_LayoutMgr.GetPage() == 3) g_VersionForUndefine.CloseOtherVehicleCells(this, nVehicleId);
    CPVFrameWnd* cell = GetFocusCell();
    if (cell == nullptr) return;
    // The focused cell is used even when it is busy, so its present picture is closed before the
    // new preview starts.
    if (cell->IsPlaying()) cell->ClosePicture();
    cell->StartPreview(nVehicleId, nChannel, nMainStreamFlag);
    ForgetSourceInOtherCells(m_page.nFocus, nVehicleId, nChannel, nMainStreamFlag);
}

int CDlgPaneView::OpenLinkedChannel(int nVehicleId, int nChannel, int nMainStreamFlag, int nValue, int nKeepSeconds,
                                    const QString& alarmText, bool videoLinkage) {
    // The alarm text up to its last blank.
    const qsizetype blank = alarmText.lastIndexOf(u' ');
    const QString text = blank < 0 ? QString() : alarmText.left(blank);
    int number = 0;
    int index = -1;
    if (FindPreviewWindow(nVehicleId, nChannel, nMainStreamFlag, &number)) {
        index = number - 1;
    } else {
        const auto uses = CellUses();
        std::vector<CellUse> all(uses.size());
        // Every cell is passed as visible, so an alarm may also take a cell that is not on the
        // current page; the page is turned to it below.
        for (size_t i = 0; i < uses.size(); ++i) all[i] = CellUse{uses[i].bPlaying, true};
        // With all cells visible and no focus given, a negative answer means that every cell is
        // playing.
        const bool allBusy = video::FindFreeCell(all, -1) < 0;
        index = ChooseLinkageCell(all, m_page.nFocus, m_nRotor);
        if (index < 0) return 0;
        // When all are busy the chosen cell is playing something, which has to be closed before
        // the linked channel starts.
        if (allBusy) m_cells[index]->ClosePicture();
    }
    // Show the linked cell's page (whole pages counted from the first cell).
    if (!IsCellOnPage(index) && CanTurnPage()) {
        // Index 10 with 4 cells per page gives 10 / 4 * 4 = 8, the first cell of its page. The
        // test for zero guards the division.
        const int size = PageSize(m_page);
        m_page.nPageStart = size > 0 ? (index / size) * size : 0;
    }
    CPVFrameWnd* cell = m_cells[index];
    // A cell that already shows the channel is not restarted; only its alarm mark and text are
    // renewed below.
    if (!cell->IsShowingLive(nVehicleId, nChannel, nMainStreamFlag)) {
        cell->GetRealPlay()->SetStreamMode(0);
        cell->SetLinkage(nValue, nKeepSeconds);
        cell->StartPreview(nVehicleId, nChannel, nMainStreamFlag);
    }
    cell->SetAlarmObject(videoLinkage);
    cell->SetAlarmText(videoLinkage ? text : QString());
    ArrangeWindows();
    return 1;
}

void CDlgPaneView::ForgetSourceInOtherCells(int index, int nVehicleId, int nChannel, int nMainStreamFlag) {
    for (int i = 0; i < m_page.nCount; ++i)
        if (i != index) m_cells[i]->ClearLiveSourceIf(nVehicleId, nChannel, nMainStreamFlag);
}

void CDlgPaneView::StopPreview(int nVehicleId, int nChannel, int nMainStreamFlag, bool forget) {
    for (int i = 0; i < m_page.nCount; ++i) {
        CPVFrameWnd* cell = m_cells[i];
        // A negative channel means any channel: the cell's own channel is compared with itself, so
        // only vehicle and stream decide. The loop goes on after a match, because several cells
        // may show the vehicle.
        const int channel = nChannel < 0 ? cell->GetLiveChannel() : nChannel;
        if (!cell->IsShowingLive(nVehicleId, channel, nMainStreamFlag)) continue;
        cell->SetAlarmObject(false);
        cell->ClosePicture();
        // Without forget the cell keeps its source, and a later start command can open the same
        // channel again.
        if (forget) cell->ClearLiveSource();
    }
}

void CDlgPaneView::StopLinkedPreview(int nVehicleId, int nChannel, int nMainStreamFlag, bool forget) {
    for (int i = 0; i < m_page.nCount; ++i) {
        CPVFrameWnd* cell = m_cells[i];
        // Only cells with the alarm mark are closed. OpenLinkedChannel sets that mark, also on a
        // cell that was already showing the channel when the alarm came.
        if (!cell->HasAlarmObject() || !cell->IsShowingLive(nVehicleId, nChannel, nMainStreamFlag)) continue;
        cell->SetAlarmObject(false);
        cell->ClosePicture();
        if (forget) cell->ClearLiveSource();
    }
}

void CDlgPaneView::CloseAllCells() {
    for (int i = 0; i < m_page.nCount; ++i)
        if (m_cells[i]->IsPlaying()) m_cells[i]->CloseVideo();
}

void CDlgPaneView::ResetIdleTicks() {
    for (int i = 0; i < m_page.nCount; ++i)
        if (m_cells[i]->IsLive()) m_cells[i]->GetRealPlay()->MarkStartTick();
}

int CDlgPaneView::OpenPicturePreview(int nVehicleId) {
    // A nonzero answer means that the picture cell has taken the vehicle, and no grid cell is
    // used.
    if (const int taken = g_VersionForUndefine.StartPictureForVehicle(m_pPictureCell, nVehicleId)) return taken;
    const int index = FindFreeCell();
    CPVFrameWnd* cell = GetCell(index);
    // A failed search gives a negative index, which GetCell turns into null, so a full grid
    // answers 0 and keeps its focus.
    if (cell == nullptr) return 0;
    SetFocusCell(index);
    return cell->StartPicture(nVehicleId) ? 1 : 0;
}

void CDlgPaneView::SetFirstCellPicture(const QString& path) {
    if (CPVFrameWnd* cell = GetCell(0)) cell->ShowSinglePicture(path);
}

void CDlgPaneView::DispatchAlarmRecord(const CDevBase& device, std::span<const uint8_t> alarmRecord) {
    g_VersionForUndefine.DispatchAlarmToPictureCell(device, alarmRecord, m_pPictureCell);
    for (int i = 0; i < m_page.nCount; ++i) m_cells[i]->OnAlarmRecord(device, alarmRecord);
}

// Closes the first match only and reports 1. A cell matches when it shows the vehicle's channel 0
// on stream 0, or when it is in picture mode for that vehicle.
int CDlgPaneView::ClosePicture(int nVehicleId) {
    for (int i = 0; i < m_page.nCount; ++i) {
        CPVFrameWnd* cell = m_cells[i];
        const bool live = cell->IsShowingLive(nVehicleId, 0, 0);
        const bool picture = cell->GetMode() == kCellPicture && cell->GetPicturePlay()->GetVehicleId() == nVehicleId;
        if (live || picture) {
            cell->ClosePicture();
            return 1;
        }
    }
    return 0;
}

bool CDlgPaneView::AcceptsCellDrag(uint64_t gridId, int nPaneMode, int from, int to) const {
    // A drag is taken only within the same grid and pane mode and never onto its own cell. The
    // upper end of the target's range is left to SwapCells, which checks both indexes.
    return gridId == m_nGridId && nPaneMode == m_nPaneMode && from >= 0 && from < m_page.nCount && from != to;
}

void CDlgPaneView::SwapCells(int from, int to) {
    if (from < 0 || to < 0 || from >= m_page.nCount || to >= m_page.nCount || from == to) return;
    // The cell windows themselves trade slots, so running video moves along without being
    // reopened.
    std::swap(m_cells[from], m_cells[to]);
    // Index and title follow the new slot: after swapping 0 and 3, the window that came from slot
    // 0 has index 3 and the title "4".
    for (int index : {from, to}) {
        CPVFrameWnd* cell = m_cells[index];
        cell->SetIndex(index);
        cell->SetTitleText(QString::number(index + 1));
        cell->SetFocused(false);
        cell->GetTitleWnd()->update();
    }
    ArrangeWindows();
    // With -1 GetCell finds no old cell, so SetFocusCell skips the unmarking and the sound switch
    // and just marks the target.
    m_page.nFocus = -1;
    SetFocusCell(to);
}

bool CDlgPaneView::FindPollingCell(const QString& groupName, int* pIndex) const {
    for (int i = 0; i < m_page.nCount; ++i) {
        if (m_cells[i]->GetMode() == kCellPolling && m_cells[i]->GetPolling()->IsGroup(groupName)) {
            if (pIndex != nullptr) *pIndex = i;
            return true;
        }
    }
    return false;
}

int CDlgPaneView::OpenGroupInCell(const QString& groupName, int index) {
    CPVFrameWnd* cell = GetCell(index);
    if (cell == nullptr) return 0;
    // A cell that already polls this group is left running, and 0 says that nothing was opened.
    if (cell->GetMode() == kCellPolling && cell->GetPolling()->IsGroup(groupName)) return 0;
    cell->OpenGroup(groupName);
    return 1;
}

void CDlgPaneView::StopGroupPolling(const QString& groupName) {
    for (int i = 0; i < m_page.nCount; ++i)
        if (m_cells[i]->GetMode() == kCellPolling && m_cells[i]->GetPolling()->IsGroup(groupName))
            m_cells[i]->StopPolling();
}

void CDlgPaneView::RefreshPollingCells() {
    for (int i = 0; i < m_page.nCount; ++i) {
        CPVFrameWnd* cell = m_cells[i];
        // A polling cell stops when it has no group any more or when its group has become empty.
        if (cell->GetMode() == kCellPolling && (!cell->GetPolling()->HasGroup() || cell->GetPolling()->IsGroupEmpty()))
            cell->StopPolling();
    }
}

void CDlgPaneView::StartAllPolling() {
    // Only idle cells that still hold a group are started; a cell that shows anything else keeps
    // its picture.
    for (int i = 0; i < m_page.nCount; ++i)
        if (m_cells[i]->IsEmpty() && m_cells[i]->GetPolling()->HasGroup()) m_cells[i]->StartPolling();
}

void CDlgPaneView::StopAllPolling() {
    for (int i = 0; i < m_page.nCount; ++i)
        if (m_cells[i]->GetMode() == kCellPolling) m_cells[i]->StopPolling();
}

void CDlgPaneView::RefreshCells() {
    for (int i = 0; i < m_page.nCount; ++i) m_cells[i]->RefreshSource();
}

void CDlgPaneView::RelayoutCells() {
    g_VersionForUndefine.RelayoutPictureCell(m_pPictureCell);
    for (int i = 0; i < m_page.nCount; ++i) m_cells[i]->Relayout();
}

void CDlgPaneView::ApplyAspect() {
    g_VersionForUndefine.SetPictureCellAspect(m_pPictureCell, -1);
    for (int i = 0; i < m_page.nCount; ++i) m_cells[i]->SetAspect(-1);
}

void CDlgPaneView::ApplyStreamMode() {
    for (int i = 0; i < m_page.nCount; ++i)
        if (m_cells[i]->IsLive()) m_cells[i]->GetRealPlay()->ApplyStreamMode();
}

void CDlgPaneView::ApplyBufferTime() {
    for (int i = 0; i < m_page.nCount; ++i)
        if (m_cells[i]->IsLive()) m_cells[i]->GetRealPlay()->ApplyDelay();
}

void CDlgPaneView::ApplyPrivileges() {
    // The sources are loaded before AssignDeviceSources may run below, so the ones assigned there
    // replace the loaded ones.
    for (int i = 0; i < m_page.nCount; ++i) m_cells[i]->LoadLiveSource();
    m_bStartPrivilege = HasPrivilege(kPrivilegePreview);
    m_bSoundPrivilege = HasPrivilege(kPrivilegeSound);
    // The tool row takes both privileges as input, so the row has to be arranged again after they
    // change.
    ArrangeWindows();
    if (g_VersionsMgr.TestClientBit(13) != 0) AssignDeviceSources();
}

void CDlgPaneView::AssignDeviceSources() {
    // Online and offline devices of every type and feature, one per cell in id order; nothing opens yet.
    DeviceIdMap devices;
    g_VMgrDevice.CollectDeviceIds(devices, 0x11, 0x1111, 0x11);
    const int mainStream = g_ConfigLumivoINI.GetDragMainStream();
    int cell = 0;
    for (const auto& [id, device] : devices) {
        if (cell >= m_page.nCount) break;
        // Cells remember vehicles: a device reaches its cell through the vehicle it is fitted to.
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(device->GetVehicleIdno());
        if (!vehicle) continue;
        // The cell advances only for a device with a vehicle, so the others leave no gap: of three
        // devices with the second unfitted, the first and third get cells 0 and 1. Cells left over
        // keep the source they have.
        m_cells[cell++]->SetLiveSource(vehicle->GetId(), 0, mainStream);
    }
    RefreshCells();
}

void CDlgPaneView::UpdateFullScreenButton() {
    CCxButton* button = GetButton(IDC_BTN_FULL_SCREEN);
    if (shell::FrameIsFullScreen())
        SetButtonImages(button, QStringLiteral("dlg_pane_exit_full_screen.jpg"),
                        QStringLiteral("dlg_pane_exit_full_screen_over.jpg"),
                        QStringLiteral("dlg_pane_exit_full_screen_over.jpg"));
    else
        SetButtonImages(button, QStringLiteral("dlg_pane_full_screen.jpg"),
                        QStringLiteral("dlg_pane_full_screen_light.jpg"),
                        QStringLiteral("dlg_pane_full_screen_over.jpg"));
    // Full screen also decides whether there is a tool row, so the cells are placed again and not
    // just the button changed.
    ArrangeWindows();
}

// ---- sound and tools

void CDlgPaneView::StopAllSound() {
    for (int i = 0; i < m_page.nCount; ++i) m_cells[i]->StopSound();
}

void CDlgPaneView::OnSoundButton() {
    const PreviewUi& ui = GetPreviewUi();
    if (ui.isSoundOn()) {
        // The frame's function is used when one is installed; otherwise this grid silences its own
        // cells, those off the page included.
        if (shell::GetShellFrame().stopPreviewSound)
            shell::FrameStopPreviewSound();
        else
            StopAllSound();
    } else {
        // Switching on may first need a running voice call to stop. If the user keeps the call,
        // the sound setting and the button stay as they were.
        if (!ui.confirmStopVoice()) return;
        if (CPVFrameWnd* cell = GetFocusCell()) cell->SoundOn();
    }
    // The setting is flipped only after the sound itself was switched, and SetFocusCell reads it
    // later to decide whether sound moves with the focus.
    ui.setSoundOn(!ui.isSoundOn());
    UpdateSoundButton(ui.isSoundOn());
}

void CDlgPaneView::UpdateSoundButton(bool on) {
    CCxButton* button = GetButton(IDC_BTN_SOUND);
    if (on)
        SetButtonImages(button, QStringLiteral("dlg_pane_view_sound_open_light.jpg"),
                        QStringLiteral("dlg_pane_view_sound_open_over.jpg"),
                        QStringLiteral("dlg_pane_view_sound_open_over.jpg"));
    else
        SetButtonImages(button, QStringLiteral("dlg_pane_view_sound_close.jpg"),
                        QStringLiteral("dlg_pane_view_sound_close_light.jpg"),
                        QStringLiteral("dlg_pane_view_sound_close_over.jpg"));
    ArrangeWindows();
}

void CDlgPaneView::ReapplySound() {
    const bool on = GetPreviewUi().isSoundOn();
    CPVFrameWnd* cell = GetFocusCell();
    // Unlike the sound button, this changes no setting: it gives the focused cell its sound back
    // if sound is on and the cell is playing, and brings the button in line.
    if (on && cell != nullptr && cell->IsPlaying()) cell->SoundOn();
    UpdateSoundButton(on);
}

int CDlgPaneView::SendPtz(int nCommand, int nParam, int nSpeed) {
    CPVFrameWnd* cell = GetFocusCell();
    int vehicleId = 0;
    int channel = 0;
    if (cell == nullptr || cell->GetSource(&vehicleId, &channel) == 0) {
        // The flag makes the first refusal show whatever the tick value is; after that the notice
        // comes at most once per kPtzRefusalMs, so a held PTZ button does not fill the screen with
        // toasts.
        if (!m_bRefused || HasTickElapsed(&m_nLastRefusalTick, kPtzRefusalMs)) {
            m_bRefused = true;
            m_nLastRefusalTick = GetTickCount();
            GetPreviewUi().popupTip(CLanguage::Text(37031), CLanguage::Text(31066));
        }
        return 0;
    }
    // Mode 0 is the value that the real-time menu command stores. It is set on the cell's player
    // before the vehicle and device are looked up, so it stays set if the command is then not
    // sent.
    cell->GetRealPlay()->SetStreamMode(0);
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    if (!vehicle) return 0;
    const auto device = vehicle->FindDeviceNotOfKind6();
    if (!device) return 0;
    const std::string idno = device->GetIdno();
    // A nonzero answer means that the command was not accepted. The device's own result arrives
    // later through PtzResultCallback, so a return of 1 says "sent" and not "carried out".
    if (LINKARA_MCSendPtz(idno.c_str(), channel, nCommand, nSpeed, nParam, platform::ui::HwndOf(this),
                          &CDlgPaneView::PtzResultCallback) != 0)
        return 0;
    // Recorded only after the library took the command, so a refused command leaves the device's
    // PTZ state unchanged.
    device->SetPtzState(nCommand, channel);
    return 1;
}

int CDlgPaneView::GetShownCellCount() const {
    int shown = 0;
    for (int i = 0; i < m_page.nCount; ++i) shown += IsCellOnPage(i) ? 1 : 0;
    return shown;
}

bool CDlgPaneView::OpenInShownCell(int nShown, int nVehicleId, int nChannel) {
    for (int i = 0; i < m_page.nCount; ++i) {
        if (!IsCellOnPage(i)) continue;
        // Counts only the cells on the page, from 0: with cells 4 to 7 shown, nShown 2 passes
        // cells 4 and 5 and opens cell 6.
        if (nShown-- == 0) return m_cells[i]->StartPreview(nVehicleId, nChannel, g_ConfigLumivoINI.GetDragMainStream());
    }
    return false;
}

bool CDlgPaneView::SetColor(const int* pSetting) {
    CPVFrameWnd* cell = GetFocusCell();
    int vehicleId = 0;
    int channel = 0;
    if (pSetting == nullptr || cell == nullptr || cell->GetSource(&vehicleId, &channel) == 0) return false;
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    const auto device = vehicle ? vehicle->FindDeviceNotOfKind6() : nullptr;
    if (!device) return false;
    // The device's record: five little-endian int32.
    uint8_t record[20];
    // The bytes are written one by one, so the record does not depend on the machine's byte order:
    // 300 becomes 2C 01 00 00. The cast to unsigned makes negative values shift cleanly; -1
    // becomes four FF bytes.
    for (int i = 0; i < 5; ++i)
        for (int b = 0; b < 4; ++b)
            record[i * 4 + b] = static_cast<uint8_t>(static_cast<uint32_t>(pSetting[i]) >> (8 * b));
    const std::string idno = device->GetIdno();
    // True means that the library accepted the command; the result follows as WM_COLOR_RESULT.
    return LINKARA_MCSetVideoColor(idno.c_str(), channel, record, platform::ui::HwndOf(this),
                                   &CDlgPaneView::ColorResultCallback, nullptr) == 0;
}

void CDlgPaneView::ColorResultCallback(CmdResultMsg* pMsg, void* pUser) {
    if (pMsg == nullptr) return;
    // A successful post hands the record to the message, so it must not be touched here
    // afterwards. If the post fails, for instance because the window is gone, nobody else will
    // release it.
    if (!PostMessage(static_cast<HWND>(pUser), WM_COLOR_RESULT, reinterpret_cast<WPARAM>(pMsg), 0))
        LINKARA_MCReleaseMsg(pMsg);
}

void CDlgPaneView::AddPollingEntry(const PollingEntry& entry, const QString& groupName) {
    // A cell's polling player takes only the members of its own group.
    for (int i = 0; i < m_page.nCount; ++i) m_cells[i]->GetPolling()->AddEntry(entry, groupName);
}

void CDlgPaneView::RemovePollingEntry(const PollingEntry& entry, const QString& groupName) {
    for (int i = 0; i < m_page.nCount; ++i) m_cells[i]->GetPolling()->RemoveEntry(entry, groupName);
}

void CDlgPaneView::ReloadPollingEntries(const QString& groupName) {
    for (int i = 0; i < m_page.nCount; ++i) m_cells[i]->GetPolling()->ReloadEntries(groupName);
}

void CDlgPaneView::PtzResultCallback(CmdResultMsg* pMsg, void* pUser) {
    if (pMsg == nullptr) return;
    // The same ownership as for colour results: the queue has the record after a successful post,
    // and a failed post leaves it to be released here.
    if (!PostMessage(static_cast<HWND>(pUser), WM_PTZ_RESULT, reinterpret_cast<WPARAM>(pMsg), 0))
        LINKARA_MCReleaseMsg(pMsg);
}

void CDlgPaneView::OnCommandResult(CmdResultMsg* pMsg) {
    if (pMsg == nullptr) return;
    // Success is silent and any other result is shown as a toast. The record is released after
    // this, because the text is made from its result code.
    if (pMsg->nResult != 0) GetPreviewUi().popupTip(model::FormatResultMessage(pMsg->nResult), CLanguage::Text(31066));
    LINKARA_MCReleaseMsg(pMsg);
}

void CDlgPaneView::DropMenu(int nMenuId, int nButtonId) {
    // The menu lives on the stack and owns its actions, so the chosen action can be read only
    // until this function returns.
    QMenu menu(this);
    BuildMenu(nMenuId, &menu);
    const CCxButton* button = GetButton(nButtonId);
    const QPoint at = button != nullptr ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
    // Waits in the menu's own event loop and gives null when the user dismisses it. Alarms and
    // timers go on meanwhile, so cell states may differ from those the items were enabled by;
    // OnCommand checks them again.
    QAction* chosen = menu.exec(at);
    if (const int command = CMenuManager::CommandOf(chosen); command != 0) OnCommand(command);
}

void CDlgPaneView::BuildMenu(int nMenuId, QMenu* menu) {
    int position = 0;
    const CPVFrameWnd* focus = GetFocusCell();
    switch (nMenuId) {
        case IDR_MENU_ASPECT:
            g_MenuManager.AddAspectItems(menu, g_ConfigLumivoINI.GetViewSize());
            break;
        case IDR_MENU_STREAM_MODE:
            g_MenuManager.AddStreamModeItems(menu, g_ConfigLumivoINI.GetViewMode());
            break;
        case IDR_MENU_CAPTURE:
            CMenuManager::InsertItem(menu, position, ID_PV_CAPTURE, CLanguage::Text(10016));
            // Without the privilege the item is left out altogether rather than greyed.
            if (HasPrivilege(kPrivilegeDeviceSnapshot))
                CMenuManager::InsertItem(menu, position, ID_PV_DEVICE_SNAPSHOT, CLanguage::Text(33031));
            break;
        case IDR_MENU_START: {
            QAction* start = CMenuManager::InsertItem(menu, position, ID_GRID_START, CLanguage::Text(33104));
            // Start needs a focused cell that is idle and whose remembered device still exists;
            // "start all" needs at least one such cell anywhere in the grid, also off the page.
            start->setEnabled(focus != nullptr && !focus->IsPlaying() && focus->IsLiveDeviceExists());
            bool anyStartable = false;
            for (int i = 0; i < m_page.nCount; ++i)
                anyStartable = anyStartable || (m_cells[i]->IsEmpty() && m_cells[i]->IsLiveDeviceExists());
            CMenuManager::InsertItem(menu, position, ID_GRID_START_ALL, CLanguage::Text(33106))
                ->setEnabled(anyStartable);
            break;
        }
        case IDR_MENU_STOP: {
            CMenuManager::InsertItem(menu, position, ID_GRID_STOP, CLanguage::Text(33105))
                ->setEnabled(focus != nullptr && focus->IsPlaying());
            bool anyPlaying = false;
            for (int i = 0; i < m_page.nCount; ++i) anyPlaying = anyPlaying || m_cells[i]->IsPlaying();
            CMenuManager::InsertItem(menu, position, ID_GRID_STOP_ALL, CLanguage::Text(33107))->setEnabled(anyPlaying);
            CMenuManager::InsertSeparatorAlways(menu, position);
            CMenuManager::InsertItem(menu, position, ID_GRID_CLEAR, CLanguage::Text(33108));
            CMenuManager::InsertItem(menu, position, ID_GRID_CLEAR_ALL, CLanguage::Text(33109));
            break;
        }
        default:
            break;
    }
}

void CDlgPaneView::OnCommand(int nId) {
    if (const int code = LayoutCodeOfCommand(nId); code != 0) {
        SetLayout(code);
        return;
    }
    CPVFrameWnd* focus = GetFocusCell();
    switch (nId) {
        case ID_GRID_LAYOUT_AGAIN: {
            // Applied directly, because SetLayout would normally return early for the layout
            // already in use.
            const int code = m_page.nLayout;
            ApplyLayout(m_page, code);
            SetFocusCell(m_page.nFocus);
            ArrangeWindows();
            break;
        }
        case ID_GRID_PAGE_PREV:
        case ID_GRID_PAGE_NEXT:
            if (CanTurnPage()) TurnPage(nId == ID_GRID_PAGE_NEXT);
            break;
        case ID_PV_CAPTURE:
        case ID_PV_DEVICE_SNAPSHOT:
            if (focus != nullptr) focus->OnCommand(nId);
            break;
        case ID_GRID_TALK:
            // Talk-back with the vehicle of the focused live cell (the cell checks mode and vehicle).
            if (focus != nullptr) focus->OnCommand(ID_PV_TALKBACK);
            break;
        case ID_GRID_START:
        case ID_GRID_START2:
            if (!CheckPrivilegeOrTell(kPrivilegePreview)) break;
            // A cell that is busy is left alone, so pressing start twice does not restart the
            // video.
            if (focus != nullptr && focus->IsEmpty()) focus->RestartPreview();
            break;
        case ID_GRID_START_ALL:
            for (int i = 0; i < m_page.nCount; ++i)
                if (m_cells[i]->IsEmpty() && m_cells[i]->HasLiveSource()) m_cells[i]->RestartPreview();
            break;
        case ID_GRID_STOP:
        case ID_GRID_STOP2:
            if (focus != nullptr && focus->IsPlaying()) focus->CloseVideo();
            break;
        case ID_GRID_STOP_ALL:
            CloseAllCells();
            break;
        case ID_GRID_CLEAR:
            if (focus != nullptr) {
                if (focus->IsPlaying()) focus->CloseVideo();
                // Stop keeps the source for a later start, while clear also drops it, so start has
                // nothing to reopen. A playing cell is closed first.
                focus->ClearLiveSource();
                focus->ClearTitle();
            }
            break;
        case ID_GRID_CLEAR_ALL:
            for (int i = 0; i < m_page.nCount; ++i) {
                if (m_cells[i]->IsPlaying()) m_cells[i]->CloseVideo();
                m_cells[i]->ClearLiveSource();
                m_cells[i]->ClearTitle();
            }
            break;
        case ID_PV_ASPECT_FULL:
        case ID_PV_ASPECT_4_3:
        case ID_PV_ASPECT_16_9: {
            g_ConfigLumivoINI.SetViewSize(nId == ID_PV_ASPECT_FULL ? 0 : nId == ID_PV_ASPECT_4_3 ? 1 : 2);
            // The new size is stored before it is applied, because the grids take the stored value
            // and get none passed along. Without a host function, or when it finds no main window,
            // this grid applies the setting to itself.
            if (const auto& apply = GetVideoHost().applyAspect; !apply || !apply()) ApplyAspect();
            break;
        }
        case ID_PV_REAL_TIME:
        case ID_PV_FLUENT:
            // A focused cell in picture or polling mode blocks the change; without a focused cell
            // the setting still changes.
            if (focus != nullptr && focus->GetMode() != kCellEmpty && focus->GetMode() != kCellLive) break;
            g_ConfigLumivoINI.SetViewMode(nId == ID_PV_REAL_TIME ? 0 : 1);
            if (const auto& apply = GetVideoHost().applyStreamMode; !apply || !apply()) ApplyStreamMode();
            break;
        default:
            break;
    }
}

void CDlgPaneView::CheckAutoClose() {
    // Called by the grid's timer for every cell, on the page or not, with the pane mode as the
    // only input.
    for (int i = 0; i < m_page.nCount; ++i) m_cells[i]->CheckAutoClose(m_nPaneMode);
}

void CDlgPaneView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    platform::ui::CPaintDC dc(&painter);
    // Paints just the background over the full area; the cells are windows of their own and draw
    // themselves. Only the playback host gets a caption, other modes pass an empty text.
    g_UIManager.DrawPaneView(dc.GetSafeHdc(), RECT{0, 0, width(), height()}, m_nPaneMode != kPaneModePlaybackHost,
                             m_nPaneMode == kPaneModePlaybackHost ? CLanguage::Text(27111) : QString());
}

void CDlgPaneView::resizeEvent(QResizeEvent*) {
    ArrangeWindows();
    // The rounded region is cut for the current size, so it has to be made again on every resize.
    if (g_VersionsMgr.IsClientBit12()) SetRoundWindowRgn(this);
}

void CDlgPaneView::keyPressEvent(QKeyEvent* event) {
    // Escape and Enter never close the grid.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting stops the key here; an ignored key event would go on to the parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

/*
 * Holds the preview grids, one to a tab, and passes the program's preview requests on to them.
 * Requests for a single picture, such as opening a channel, pan-tilt-zoom or colour, go to the
 * current tab's grid through GetActiveView; those with a result give 0 or false when there is no
 * such grid. Polling lists, privileges, stream settings and stop requests go to every grid in
 * turn, so hidden tabs stay in step with the visible one. The constructor makes all grids once,
 * and the other methods rely on them being there.
 */
#include "video/panes/DlgPanePreview.h"

#include <QPainter>
#include <QTabBar>
#include <QTabWidget>

#include "controls/Drawing.h"
#include "common/ShellHelpers.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "platform/ui/DlgItem.h"
#include "video/VideoHost.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/DlgVideoCoverTip.h"
#include "video/grid/PreviewUi.h"

CDlgPanePreview::CDlgPanePreview(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_PANE_PREVIEW", parent) {
    // Painting is held back until all tabs are in place, so the pane does not flicker while it is
    // built.
    setUpdatesEnabled(false);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QStringLiteral("previewTabs"));
    m_pTabs->setTabPosition(QTabWidget::South);
    m_pTabs->setDocumentMode(true);
    platform::ui::SetDlgCtrlID(m_pTabs, kTabControlId);
    for (int i = 0; i < kGridCount; ++i) {
        // Grids are numbered from 1 and tabs from 0: m_grids[0] gets number 1 and the tab caption
        // "1".
        m_grids[i] = new CDlgPaneView(m_pTabs, i + 1, CDlgPaneView::kPaneModePreview);
        m_pTabs->addTab(m_grids[i], QString::number(i + 1));
    }
    m_pTabs->setCurrentIndex(0);
    // Connected last on purpose: adding the first tab already changes the current one, and
    // OnTabChanged walks through all grids, which exist only after the loop.
    connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int tab) { OnTabChanged(tab); });
    setUpdatesEnabled(true);
}

CDlgPanePreview::~CDlgPanePreview() = default;

void CDlgPanePreview::ResetIdleTicks() {
    for (CDlgPaneView* grid : m_grids) grid->ResetIdleTicks();
}

void CDlgPanePreview::SetScreenLimit(int nLimit) {
    // An unchanged limit returns early, so the grids are not switched again for nothing.
    if (m_nScreenLimit == nLimit) return;
    m_nScreenLimit = nLimit;
    // Only a limit of exactly 1 turns column mode on; any other value turns it off in every grid.
    for (CDlgPaneView* grid : m_grids) grid->SetColumnMode(nLimit == 1);
}

CDlgPaneView* CDlgPanePreview::GetActiveView() const {
    const int tab = m_pTabs->currentIndex();
    // A tab widget without a current tab reports -1, which becomes a null pointer here; callers
    // must test for it.
    return tab >= 0 && tab < kGridCount ? m_grids[tab] : nullptr;
}

CDlgPaneView* CDlgPanePreview::GetViewPane(int nTab) const {
    return nTab >= 0 && nTab < kGridCount ? m_grids[nTab] : nullptr;
}

void CDlgPanePreview::SelectTab(int nTab) {
    // An index outside the tabs is ignored. Choosing the tab that is already current raises no
    // signal, so its sound is left alone.
    if (nTab >= 0 && nTab < kGridCount) m_pTabs->setCurrentIndex(nTab);
}

void CDlgPanePreview::OnTabChanged(int nTab) {
    // All grids are silenced before the new one gets its sound back; the other way round, this
    // loop would stop the sound just restored. An index without a grid leaves everything silent.
    for (CDlgPaneView* grid : m_grids) grid->StopAllSound();
    if (CDlgPaneView* grid = GetViewPane(nTab)) grid->ReapplySound();
}

// ---- the active grid

int CDlgPanePreview::FindPreviewWindow(int nVehicleId, int nChannel, int nMainStreamFlag, int* pNumber) const {
    const CDlgPaneView* grid = GetActiveView();
    // Without an active grid the result is 0 and pNumber is not written, so callers set their
    // number beforehand, as OpenChannel does.
    return grid != nullptr && grid->FindPreviewWindow(nVehicleId, nChannel, nMainStreamFlag, pNumber) ? 1 : 0;
}

int CDlgPanePreview::PreviewInNextWindow(int nVehicleId, int nChannel, int nMainStreamFlag) {
    CDlgPaneView* grid = GetActiveView();
    return grid != nullptr ? grid->PreviewInNextWindow(nVehicleId, nChannel, nMainStreamFlag) : 0;
}

void CDlgPanePreview::PreviewInFocusWindow(int nVehicleId, int nChannel, int nMainStreamFlag) {
    if (CDlgPaneView* grid = GetActiveView()) grid->PreviewInFocusWindow(nVehicleId, nChannel, nMainStreamFlag);
}

// Tries three things in order: a channel already open in the active grid is only pointed out by
// its window number, otherwise it goes to the next window, and only when that fails is the user
// asked whether to replace the focus window.
void CDlgPanePreview::OpenChannel(int nVehicleId, int nChannel, int nMainStreamFlag) {
    int number = 0;
    if (FindPreviewWindow(nVehicleId, nChannel, nMainStreamFlag, &number)) {
        // The number found goes into the text's first place, so a channel in window 3 is reported
        // with 3.
        GetPreviewUi().messageTip(FillPlaces(CLanguage::Text(16047), {QString::number(number)}));
        return;
    }
    if (PreviewInNextWindow(nVehicleId, nChannel, nMainStreamFlag)) return;
    // Reached only after PreviewInNextWindow gave 0. A refusal leaves the grid as it was.
    if (CDlgVideoCoverTip::AskReplace(window())) PreviewInFocusWindow(nVehicleId, nChannel, nMainStreamFlag);
}

int CDlgPanePreview::OpenPicturePreview(int nVehicleId) {
    CDlgPaneView* grid = GetActiveView();
    return grid != nullptr ? grid->OpenPicturePreview(nVehicleId) : 0;
}

void CDlgPanePreview::DispatchAlarmRecord(const CDevBase& device, std::span<const uint8_t> alarmRecord) {
    // Alarm data goes to the hidden grids as well, unlike OpenPicturePreview, which opens a
    // picture in the active grid only.
    for (CDlgPaneView* grid : m_grids) grid->DispatchAlarmRecord(device, alarmRecord);
}

int CDlgPanePreview::ClosePicture(int nVehicleId) {
    CDlgPaneView* grid = GetActiveView();
    return grid != nullptr ? grid->ClosePicture(nVehicleId) : 0;
}

int CDlgPanePreview::SendPtz(int nCommand, int nParam, int nSpeed) {
    CDlgPaneView* grid = GetActiveView();
    return grid != nullptr ? grid->SendPtz(nCommand, nParam, nSpeed) : 0;
}

int CDlgPanePreview::OpenGroup(const QString& groupName) {
    CDlgPaneView* grid = GetActiveView();
    if (grid == nullptr) return 0;
    const int index = grid->FindFreeCell();
    // A negative index means that no cell is free; the group is then not opened and the caller
    // gets 0, as it does without an active grid.
    return index >= 0 ? grid->OpenGroupInCell(groupName, index) : 0;
}

bool CDlgPanePreview::SetColor(const int* pSetting) {
    CDlgPaneView* grid = GetActiveView();
    // Without an active grid the setting is not read and false is returned.
    return grid != nullptr && grid->SetColor(pSetting);
}

// ---- all four grids

void CDlgPanePreview::AddPollingEntry(int nVehicleId, int nChannel, const QString& groupName) {
    // The entry goes into every grid, not just the active one, so a group polled on a hidden tab
    // gains the channel too.
    for (CDlgPaneView* grid : m_grids) grid->AddPollingEntry({nVehicleId, nChannel}, groupName);
}

void CDlgPanePreview::RemovePollingEntry(int nVehicleId, int nChannel, const QString& groupName) {
    for (CDlgPaneView* grid : m_grids) grid->RemovePollingEntry({nVehicleId, nChannel}, groupName);
}

void CDlgPanePreview::ReloadPollingEntries(const QString& groupName) {
    for (CDlgPaneView* grid : m_grids) grid->ReloadPollingEntries(groupName);
}

void CDlgPanePreview::StopPreviewAll(int nVehicleId, int nChannel, int nMainStreamFlag) {
    for (CDlgPaneView* grid : m_grids) grid->StopPreview(nVehicleId, nChannel, nMainStreamFlag, false);
}

void CDlgPanePreview::StopLinkedPreview(int nVehicleId, int nChannel, int nMainStreamFlag) {
    for (CDlgPaneView* grid : m_grids) grid->StopLinkedPreview(nVehicleId, nChannel, nMainStreamFlag, false);
}

bool CDlgPanePreview::IsGroupPolled(const QString& groupName) const {
    for (const CDlgPaneView* grid : m_grids)
        if (grid->FindPollingCell(groupName, nullptr)) return true;
    return false;
}

void CDlgPanePreview::StopGroupPolling(const QString& groupName) {
    for (CDlgPaneView* grid : m_grids) grid->StopGroupPolling(groupName);
}

void CDlgPanePreview::RefreshPollingGroups() {
    for (CDlgPaneView* grid : m_grids) grid->RefreshPollingCells();
}

void CDlgPanePreview::CloseAllVideo() {
    for (CDlgPaneView* grid : m_grids) grid->CloseAllCells();
}

void CDlgPanePreview::RefreshCells() {
    for (CDlgPaneView* grid : m_grids) grid->RefreshCells();
}

void CDlgPanePreview::ApplyPrivileges() {
    for (CDlgPaneView* grid : m_grids) grid->ApplyPrivileges();
}

void CDlgPanePreview::UpdateLayoutButtons() {
    for (CDlgPaneView* grid : m_grids) grid->UpdateLayoutButtons();
}

void CDlgPanePreview::UpdateFullScreenButtons() {
    for (CDlgPaneView* grid : m_grids) grid->UpdateFullScreenButton();
}

void CDlgPanePreview::StopAllSound() {
    for (CDlgPaneView* grid : m_grids) grid->StopAllSound();
}

void CDlgPanePreview::ApplyStreamMode() {
    for (CDlgPaneView* grid : m_grids) grid->ApplyStreamMode();
}

void CDlgPanePreview::ApplyBufferTime() {
    for (CDlgPaneView* grid : m_grids) grid->ApplyBufferTime();
}

void CDlgPanePreview::ApplyAspect() {
    for (CDlgPaneView* grid : m_grids) grid->ApplyAspect();
}

void CDlgPanePreview::ToggleCellTitles() {
    // The flipped setting is stored before any layout is redone, so code that reads it during the
    // relayout finds the new value.
    g_ConfigLumivoINI.SetShowViewTitle(!g_ConfigLumivoINI.IsShowViewTitle());
    for (CDlgPaneView* grid : m_grids) grid->RelayoutCells();
    // Playback has the same title setting but is reached through the host, which may not have set
    // the hook.
    if (const auto& relayout = GetVideoHost().relayoutPlayback) relayout();
}

void CDlgPanePreview::PaintBackground(QPainter& painter) {
    painter.fillRect(rect(), QColor(0x20, 0x20, 0x20));
}

void CDlgPanePreview::resizeEvent(QResizeEvent*) {
    m_pTabs->setGeometry(rect());
    // The rounded window region is cut for the present size, so it has to be set anew after each
    // resize.
    if (g_VersionsMgr.IsClientBit12()) SetRoundWindowRgn(this);
}

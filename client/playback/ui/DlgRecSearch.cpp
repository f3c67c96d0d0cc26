/*
 * Builds the panes of the record search and passes messages between them. What the condition pane
 * reports (vehicle, start, alarm type, found files) is dispatched on to the results pane; play,
 * stop and picture requests end in calls on the playback pane, and the loading message switches
 * the indicator. The handlers test the guarded pane pointers before use, because a pane may
 * already be gone. Heap data that arrives in a message is either handed on with its ownership or
 * freed here.
 */
#include "playback/ui/DlgRecSearch.h"

#include <QPainter>

#include <memory>

#include "common/DlgLoading.h"
#include "controls/Drawing.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/VersionsMgr.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/logic/RecordLayouts.h"
#include "playback/logic/SearchConditions.h"
#include "playback/ui/DlgRecPlayback.h"
#include "playback/ui/DlgRecSearchCondition.h"
#include "playback/ui/DlgRecSearchInfo.h"
#include "playback/ui/DlgVurResAndBack.h"

namespace {

void DeleteFoundFile(WPARAM wParam) {
    delete reinterpret_cast<FoundFileEntry*>(wParam);
}

}  // namespace

CDlgRecSearch::CDlgRecSearch(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_REC_SEARCH", parent) {
    CreateChildren();
    RegisterHandlers();
}

// Deletes the panes by hand, in this order, because QWidget would delete its children only after
// the pointer members here are gone. A pane that was deleted earlier reads as null, and deleting
// null does nothing.
CDlgRecSearch::~CDlgRecSearch() {
    // The condition pane stops its search (and hides the loading indicator through this pane) and the playback
    // pane its playback while the panes they report to still exist.
    delete m_pCondition.data();
    delete m_pResults.data();
    delete m_pPlayback.data();
    delete m_pChooser.data();
    delete m_pLoading.data();
}

void CDlgRecSearch::CreateChildren() {
    m_pCondition = new CDlgRecSearchCondition(this);
    m_pResults = new CDlgRecSearchInfo(this);
    m_pPlayback = new CDlgRecPlayback(this);
    m_pLoading = new CDlgLoading(this);
    m_pLoading->hide();
    m_pChooser = new CDlgVurResAndBack(CDlgVurResAndBack::kModeRecord, this);
    m_pChooser->setVisible(g_VersionsMgr.IsClientBit18() != 0);
}

void CDlgRecSearch::RegisterHandlers() {
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    // The condition pane gives up the entry as soon as this handler has run, so it must end with
    // one owner: the results pane, or the delete here.
    target->SetHandler(WM_SEARCH_FILE, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        // The entry is the results pane's once it handled it.
        if (!RelayToResults(WM_SEARCH_FILE, wParam, lParam)) DeleteFoundFile(wParam);
        return 0;
    });
    target->SetHandler(WM_RECSEARCH_VEHICLE, [this](WPARAM wParam, LPARAM) -> LRESULT {
        RelayToResults(WM_RECSEARCH_VEHICLE, wParam, 0);
        return 0;
    });
    target->SetHandler(WM_RECSEARCH_STARTED, [this](WPARAM wParam, LPARAM) -> LRESULT {
        RelayToResults(WM_RECSEARCH_STARTED, wParam, 0);
        return 0;
    });
    target->SetHandler(WM_RECSEARCH_ALARMTYPE, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        RelayToResults(WM_RECSEARCH_ALARMTYPE, wParam, lParam);
        return 0;
    });
    // The request is only read during the call and is not freed here; it stays the sender's.
    target->SetHandler(WM_PLAY_RECORD, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* request = reinterpret_cast<const _tagPlaybackRecInfo*>(wParam);
        if (request == nullptr || request->pEntry == nullptr || !m_pPlayback) return 0;
        m_pPlayback->PlayRecord(request->pEntry, request->nChannel, request->nBeginMs,
                                PlayEndSecond(*request->pEntry, lParam));
        return 0;
    });
    target->SetHandler(WM_RECSEARCH_STOPPLAY, [this](WPARAM, LPARAM) -> LRESULT {
        if (m_pPlayback) m_pPlayback->StopPlayback();
        return 0;
    });
    // The path arrives as a NUL-terminated UTF-16 block made with new char16_t[].
    const auto freePath = [](WPARAM wParam, LPARAM) { delete[] reinterpret_cast<char16_t*>(wParam); };
    target->SetHandler(WM_RECSEARCH_PICTURE, [this](WPARAM wParam, LPARAM) -> LRESULT {
        // Owning the block from the start frees it on every way out, also when the playback pane
        // is gone; ShowPicture gets a QString copy.
        const std::unique_ptr<char16_t[]> path(reinterpret_cast<char16_t*>(wParam));
        if (path && m_pPlayback) m_pPlayback->ShowPicture(QString::fromUtf16(path.get()));
        return 0;
    });
    // Frees the block of a picture message that is dropped instead of handled.
    target->SetDiscard(WM_RECSEARCH_PICTURE, freePath);
    target->SetHandler(WM_RECSEARCH_LOADING, [this](WPARAM wParam, LPARAM) -> LRESULT {
        ShowLoading(static_cast<int>(wParam));
        return 0;
    });
}

int CDlgRecSearch::PlayEndSecond(const FoundFileEntry& entry, LPARAM endSecond) {
    // With a file that ends at 7200, a request for 5400 gives 5400 and a request for 0 gives 7200.
    return endSecond != 0 ? static_cast<int>(endSecond) : entry.record.nEndSeconds;
}

bool CDlgRecSearch::RelayToResults(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_pResults) return false;
    // Stays false unless the dispatch reports a handler, which is how the caller learns whether
    // ownership has passed on.
    bool handled = false;
    platform::ui::MessageTargetOf(m_pResults)->Dispatch(message, wParam, lParam, &handled);
    return handled;
}

void CDlgRecSearch::ApplyServerOptions() {
    if (m_pCondition) m_pCondition->ApplyServerOptions();
}

void CDlgRecSearch::RelayoutPlayback() {
    if (m_pPlayback) m_pPlayback->RelayoutCells();
}

void CDlgRecSearch::ApplyAspect() {
    if (m_pPlayback) m_pPlayback->ApplyAspect();
}

void CDlgRecSearch::SelectVehicle(int nVehicleId, int nChannel) {
    if (m_pCondition) m_pCondition->SetVehicleChannel(nVehicleId, nChannel);
}

void CDlgRecSearch::ShowLoading(int nShow) {
    if (!m_pLoading) return;
    if (nShow != 0) {
        m_pLoading->ShowLoading(this);
    } else {
        m_pLoading->HideLoading();
    }
}

CDlgRecSearchCondition* CDlgRecSearch::Conditions() const {
    return m_pCondition;
}

CDlgRecSearchInfo* CDlgRecSearch::Results() const {
    return m_pResults;
}

CDlgRecPlayback* CDlgRecSearch::Playback() const {
    return m_pPlayback;
}

CDlgLoading* CDlgRecSearch::Loading() const {
    return m_pLoading;
}

CDlgVurResAndBack* CDlgRecSearch::Chooser() const {
    return m_pChooser;
}

int CDlgRecSearch::GetVehicle() const {
    return m_pCondition ? m_pCondition->GetVehicleId() : 0;
}

int CDlgRecSearch::GetChannel() const {
    // Without the condition pane the answer is -1, all channels.
    return m_pCondition ? m_pCondition->GetChannel() : -1;
}

void CDlgRecSearch::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    LayoutChildren();
}

void CDlgRecSearch::LayoutChildren() {
    const bool bit12 = g_VersionsMgr.IsClientBit12() != 0;
    // Bit 12 takes precedence, so at most one of the two special layouts applies.
    const bool bit18 = !bit12 && g_VersionsMgr.IsClientBit18() != 0;
    RecSearchLayout layout;
    if (!m_pCondition || !m_pResults || !m_pPlayback || !m_pChooser) return;
    // When no layout can be made for this size, the panes keep their old places.
    if (!LayoutRecSearch(RECT{0, 0, width(), height()}, g_ConfigLumivoINI.GetLeftWidth(), bit12, bit18, &layout))
        return;
    m_pCondition->setGeometry(ToQRect(layout.conditions));
    // After setGeometry, because a resize runs the pane's own LayoutControls, which would
    // overwrite these positions.
    if (bit12) m_pCondition->PlaceControls();
    if (bit18) {
        m_pChooser->setGeometry(ToQRect(layout.chooser));
        m_pCondition->PlaceControls();
        // Read only after PlaceControls, so that the chooser's buttons line up with the place the
        // group finally has.
        const QRect group = m_pCondition->GetLocationGroupRect();
        m_pChooser->PlaceButtons(group.left(), group.width());
    }
    m_pResults->setGeometry(ToQRect(layout.results));
    m_pPlayback->setGeometry(ToQRect(layout.playback));
    // Set again at each layout because the region depends on the window's size.
    if (bit12) SetRoundWindowRgn(this);
}

void CDlgRecSearch::PaintBackground(QPainter& painter) {
    if (g_VersionsMgr.IsClientBit12()) {
        painter.fillRect(rect(), Qt::white);
        // Both corner points are inclusive: the band covers columns 0 to 299 and, at a height of
        // 600, rows 1 to 598, so a white row stays above and below it.
        painter.fillRect(QRect(QPoint(0, 1), QPoint(299, height() - 2)), QColor(40, 21, 110));
        return;
    }
    painter.fillRect(rect(), QColor(210, 210, 210));
}

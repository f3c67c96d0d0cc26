/*
 * Runs the event pane: four lists on tabs, fed by window messages, direct calls and timers. The
 * constructor makes the controls and installs the handlers; Start, which works once, builds the
 * columns, binds the lists to their rows and puts them on tabs. Until then m_pTabs and the two
 * views are null and the methods check for that. Records go into row tables whose observers write
 * the list lines, and long work on the monitor rows is cut into slices carried on by timers. The
 * destructor unhooks the global objects that point here before the rows go.
 */
#include "alarm/panes/DlgPaneEvent.h"

#include <algorithm>

#include <QCheckBox>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "alarm/AlarmHost.h"
#include "alarm/marker/AlarmMarkerManager.h"
#include "alarm/link/LinkageWindows.h"
#include "alarm/monitor/DlgPaneEvenRun.h"
#include "common/ShellHelpers.h"
#include "common/ShellMessages.h"
#include "controls/GlobalFont.h"
#include "controls/OleDropTargetEx.h"
#include "controls/XListCtrl.h"
#include "devtree/status/VehicleRunning.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "model/SvrVersion.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "devtree/panes/DlgPaneDev.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "services/VersionForUndefine.h"

namespace {

// The counter strip and the buttons share this height above the tabs; LayoutControls starts the
// tabs below it and a change of the counters repaints just this part.
constexpr int kTabStripHeight = 28;
constexpr QRgb kMarkedCaption = qRgb(255, 0, 0);

// The list starts hidden as a child of the pane; Start moves it onto its tab and shows it. Sorting
// is off, so a line keeps the index of its row, which the observers rely on.
CXListCtrl* MakeList(QWidget* parent, int id) {
    auto* list = new CXListCtrl(parent);
    platform::ui::SetDlgCtrlID(list, id);
    list->SetExtendedStyle(list->GetExtendedStyle() | 0x21);  // grid lines, full-row selection
    list->ModifyStyle(0, LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    list->EnableSort(FALSE);
    list->hide();
    return list;
}

// The visible columns, the last with a width filling the list, then the hidden key and status columns.
void InsertColumns(CXListCtrl* list, const std::vector<CAlarmList::Column>& columns) {
    int c = 0, last = -1;
    for (const CAlarmList::Column& column : columns) {
        const QString heading = column.headingId != 0 ? CLanguage::Text(column.headingId) : QString();
        // Remembers the last column with a width, since the layout may end in columns of width 0
        // and those must not be stretched to fill the list.
        if (column.width > 0) last = c;
        list->InsertColumn(c++, heading, LVCFMT_LEFT,
                           column.width > 0 ? ColumnWidthFor(list, heading, column.width) : 0);
    }
    // After the loop c is the number of layout columns, so the key columns follow directly behind
    // them: with 9 columns they are 9 and 10.
    list->InsertColumn(c, QStringLiteral("Relation"), LVCFMT_LEFT, 0);
    list->InsertColumn(c + 1, QStringLiteral("Status"), LVCFMT_LEFT, 0);
    list->SetKeyColumns(c, c + 1);
    FillLastColumn(list, last);
}

// Rewrites the whole line, key and status included, so inserting and updating share it. The line
// must exist already.
void WriteRow(CXListCtrl* list, int index, const AlarmRow& row) {
    for (int c = 0; c < row.texts.size(); ++c) list->SetItemText(index, c, row.texts[c]);
    list->SetItemId(index, row.id);
    list->SetItemStatus(index, row.warning ? 3 : 0);
}

// The list view follows its rows change by change.
void BindRows(CXListCtrl* list, CAlarmRows& rows) {
    // The observer keeps the list pointer and a reference to the rows, so it has to be taken off
    // before either is destroyed; the destructor does that first.
    rows.SetObserver([list, &rows](CAlarmRows::Change change, int index) {
        switch (change) {
            case CAlarmRows::Change::Inserted:
                // value(0) yields an empty text for a row without texts, where at(0) would be out
                // of range. The line is inserted with its first text, then WriteRow sets the rest.
                list->InsertItem(index, rows.At(index).texts.value(0));
                WriteRow(list, index, rows.At(index));
                break;
            case CAlarmRows::Change::Removed:
                list->DeleteItem(index);
                break;
            case CAlarmRows::Change::Updated:
                WriteRow(list, index, rows.At(index));
                break;
            case CAlarmRows::Change::Cleared:
                list->DeleteAllItems();
                break;
        }
    });
}

}  // namespace

CDlgPaneEvent::CDlgPaneEvent(QWidget* parent)
    : CShellPane(kDialogId, "IDD_DLG_PANE_EVENT", parent), m_alarms(&g_AlarmMarkerManager) {
    m_pMonitorList = MakeList(this, kIdMonitorList);
    m_pAlarmList = MakeList(this, kIdAlarmList);
    m_pEventList = MakeList(this, kIdEventList);
    m_pSpecialList = MakeList(this, kIdSpecialList);
    m_pSorted = new QCheckBox(CLanguage::Text(20035), this);
    platform::ui::SetDlgCtrlID(m_pSorted, kIdSorted);
    m_pExport = new QPushButton(CLanguage::Text(35016), this);
    platform::ui::SetDlgCtrlID(m_pExport, kIdExport);
    m_pShield = new QPushButton(CLanguage::Text(69000), this);
    platform::ui::SetDlgCtrlID(m_pShield, kIdShield);
    m_pShield->setVisible(g_VersionsMgr.IsClientBit18() == 0);
    connect(m_pShield, &QPushButton::clicked, this, [] { alarmlink::OpenAlarmShield(); });
    setMouseTracking(true);
    // The running-vehicles buttons: in the template, hidden.
    const std::pair<int, int> runButtons[] = {{1004, 1}, {1005, 3}, {1006, 2}, {1007, 4}};
    // The button ids do not follow the kinds: 1005 opens kind 3 and 1006 kind 2.
    for (const auto& [id, kind] : runButtons) {
        auto* button = new QPushButton(this);
        platform::ui::SetDlgCtrlID(button, id);
        button->hide();
        // The init capture copies the kind into the lambda, as C++17 does not let a structured
        // binding be captured by its name.
        connect(button, &QPushButton::clicked, this, [this, kind = kind] { ShowRunningVehicles(kind); });
    }

    // Messages that carry a heap block hand over its ownership in wParam. For each of them a
    // discard function stands beside the handler, to release the block when the message is dropped
    // instead of handled; a new message of this sort needs both.
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_EVENTPANE_START, [this](WPARAM, LPARAM) -> LRESULT {
        Start();
        return 0;
    });
    target->SetHandler(WM_SNAPSHOT_EVENT, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnSnapshotEvent(static_cast<int>(wParam));
        return 0;
    });
    target->SetHandler(WM_SEND_RESULT_EVENT, [this](WPARAM wParam, LPARAM) -> LRESULT {
        // The unique_ptr takes the notice over, so it is freed on each way out, also when
        // OnSendResult finds no vehicle.
        std::unique_ptr<SendResultNotice> notice(reinterpret_cast<SendResultNotice*>(wParam));
        if (notice) OnSendResult(notice->nResult, notice->nVehicleId, notice->nKind);
        return 0;
    });
    target->SetDiscard(WM_SEND_RESULT_EVENT,
                       [](WPARAM wParam, LPARAM) { delete reinterpret_cast<SendResultNotice*>(wParam); });
    target->SetHandler(WM_EVENT_RECORD, [this](WPARAM wParam, LPARAM) -> LRESULT {
        AddSystemEvent(reinterpret_cast<_tagEventInfo*>(wParam));
        return 0;
    });
    // Event records come from g_EventPool, so a dropped one goes back there and is not deleted.
    target->SetDiscard(WM_EVENT_RECORD,
                       [](WPARAM wParam, LPARAM) { g_EventPool.Put(reinterpret_cast<_tagEventInfo*>(wParam)); });
    target->SetHandler(CAlarmMarkerManager::WM_ALARM_MARKER, [](WPARAM wParam, LPARAM) -> LRESULT {
        std::unique_ptr<AlarmAddressBlock> block(reinterpret_cast<AlarmAddressBlock*>(wParam));
        if (block) g_AlarmMarkerManager.OnAddressResolved(*block);
        return 0;
    });
    target->SetDiscard(CAlarmMarkerManager::WM_ALARM_MARKER,
                       [](WPARAM wParam, LPARAM) { delete reinterpret_cast<AlarmAddressBlock*>(wParam); });
    target->SetHandler(WM_NOTIFY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr == nullptr) return 0;
        if (wParam == static_cast<WPARAM>(kIdEventList) && hdr->code == NM_RCLICK) OnEventListContextMenu();
        // Before Start there is no monitor view, and clicks on that list are ignored. A change is
        // cast to NMLISTVIEW only for LVN_ITEMCHANGED, whose header is the start of that
        // structure.
        if (wParam == static_cast<WPARAM>(kIdMonitorList) && m_monitorView) {
            if (hdr->code == NM_CLICK) OnMonitorCommand(CMonitorListView::kCmdCentre);
            if (hdr->code == NM_RCLICK) OnMonitorContextMenu();
            if (hdr->code == LVN_ITEMCHANGED) OnMonitorItemChanged(*reinterpret_cast<const NMLISTVIEW*>(hdr));
        }
        // What follows concerns the alarm list alone; the other lists have been dealt with above.
        if (wParam != static_cast<WPARAM>(kIdAlarmList)) return 0;
        if (hdr->code == NM_CLICK) OnAlarmClick();
        if (hdr->code == NM_DBLCLK) OnAlarmDoubleClick();
        if (hdr->code == NM_RCLICK) OnAlarmRightClick(reinterpret_cast<const NMITEMACTIVATE*>(hdr)->iItem);
        return 0;
    });
    // Vehicles and nodes dragged from the device tree onto the pane join the monitor list.
    for (const UINT message : {WM_DROPEX_DRAGENTER, WM_DROPEX_DRAGOVER}) {
        target->SetHandler(message, [this](WPARAM wParam, LPARAM) -> LRESULT {
            const auto* info = reinterpret_cast<const COleDropInfo*>(wParam);
            return info != nullptr ? OnDragOver(*info) : DROPEFFECT_NONE;
        });
    }
    target->SetHandler(WM_DROPEX_DROPEX, [](WPARAM, LPARAM) -> LRESULT { return -1; });
    target->SetHandler(WM_DROPEX_DROP, [this](WPARAM wParam, LPARAM) -> LRESULT {
        const auto* info = reinterpret_cast<const COleDropInfo*>(wParam);
        return info != nullptr ? OnDrop(*info) : FALSE;
    });
    m_pDropTarget = std::make_unique<COleDropTargetEx>();
    m_pDropTarget->Register(this);
    // The alarm-handling window's result: wParam the code, lParam the alarm key (UTF-16, NUL-terminated).
    target->SetHandler(WM_ALARM_HANDLE_RESULT, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* key = reinterpret_cast<const char16_t*>(lParam);
        // fromUtf16 copies up to the terminating NUL, so the sender's buffer has to last only
        // through this call.
        if (key != nullptr) m_alarms.ApplyHandleResult(static_cast<int>(wParam), QString::fromUtf16(key));
        return 0;
    });
    connect(m_pExport, &QPushButton::clicked, this, [this] { OnExport(); });
    // The refresh timer repeats; the other three are one-shot and stop themselves before their
    // work starts. That order matters: the work may find more to do and set the same timer again,
    // and a KillTimer afterwards would cancel the next slice.
    target->SetHandler(WM_TIMER, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (wParam == kRefreshTimer) RefreshRunningVehicles();
        if (wParam == kRefreshRestTimer) {
            platform::ui::MessageTargetOf(this)->KillTimer(kRefreshRestTimer);
            RefreshRunningVehicles(true);
        }
        if (wParam == kRecountTimer) {
            platform::ui::MessageTargetOf(this)->KillTimer(kRecountTimer);
            m_monitor.ContinueRecount();
        }
        if (wParam == kChangeTimer) {
            platform::ui::MessageTargetOf(this)->KillTimer(kChangeTimer);
            m_monitor.ContinueChanges();
        }
        return 0;
    });
    // Running records reach the model while this pane is registered.
    g_VehicleRunning.SetNotify(platform::ui::HwndOf(this), WM_VEHICLE_RUNNING);
    // A timer of 0 ms brings the next slice in from the event loop, so input and painting get
    // their turn between slices.
    m_monitor.SetOnRecountDue([this] { platform::ui::MessageTargetOf(this)->SetTimer(kRecountTimer, 0); });
    m_monitor.SetOnChangeDue([this] { platform::ui::MessageTargetOf(this)->SetTimer(kChangeTimer, 0); });
    // The running-data subscription closes once no monitored vehicle needs it.
    m_monitor.SetOnRowRemoved([] {
        if (g_VehicleRunning.IsEmpty()) g_VehicleRunning.Close();
    });
    g_AlarmMarkerManager.SetNotifyWindow(platform::ui::HwndOf(this));
    // The sink captures this pane while the marker table is global, so the destructor must clear
    // it.
    g_AlarmMarkerManager.SetAddressSink(
        [this](int32_t rowId, const QString& address) { SetAlarmRowAddress(rowId, address); });
}

// The order counts. The marker table refers to records owned by the rows, so it forgets them
// before ClearAlarmRows. The row observers go before the rows are cleared, so that no line is
// deleted in a list on the way. The views are reset while the list controls still live: those are
// child widgets, destroyed only later by the QWidget base.
CDlgPaneEvent::~CDlgPaneEvent() {
    m_pDropTarget->Revoke();
    // The map may be gone already: the rows leave without touching it.
    g_AlarmMarkerManager.Forget();
    g_AlarmMarkerManager.SetMap(nullptr);
    g_AlarmMarkerManager.SetNotifyWindow(nullptr);
    g_AlarmMarkerManager.SetAddressSink(nullptr);
    m_alarms.Rows().SetObserver(nullptr);
    m_special.Rows().SetObserver(nullptr);
    m_monitorView.reset();
    m_eventView.reset();
    ClearAlarmRows();
    ClearSpecialRows();
    g_VehicleRunning.SetNotify(nullptr, 0);
}

// The flag makes a repeated WM_EVENTPANE_START harmless: a second pass would add the columns and
// tabs again.
void CDlgPaneEvent::Start() {
    if (m_bStarted) return;
    m_bStarted = true;
    const bool version2 = g_SvrVersion.IsVersion2();
    // The layout decides the alarm columns, so it is set before Columns() is read below.
    m_alarms.SetLayout(version2, g_VersionsMgr.IsClientBit0() != 0);
    m_monitorView = std::make_unique<CMonitorListView>(m_monitor, *m_pMonitorList);
    m_monitorView->Start();
    m_monitorView->SetOnCountsChanged([this] { update(0, 0, width(), kTabStripHeight); });
    m_eventView = std::make_unique<CSystemEventView>(m_events, *m_pEventList);
    m_eventView->Start();
    InsertColumns(m_pAlarmList, m_alarms.Columns());
    InsertColumns(m_pSpecialList, m_special.Columns());
    BindRows(m_pAlarmList, m_alarms.Rows());
    BindRows(m_pSpecialList, m_special.Rows());

    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QStringLiteral("eventTabs"));
    m_pTabs->setTabPosition(QTabWidget::South);
    m_pTabs->setDocumentMode(true);
    platform::ui::SetDlgCtrlID(m_pTabs, kIdTabs);
    struct TabSpec {
        Tab tab;
        uint32_t textId;
        CXListCtrl* list;
        bool present;
    };
    // A tab can be left out: the monitor tab without a map, the special tab when the server is not
    // version 2.
    const TabSpec specs[] = {{kTabMonitor, 20041, m_pMonitorList, g_LayoutMgr.IsMapEnabled()},
                             {kTabAlarms, 20042, m_pAlarmList, true},
                             {kTabEvents, 20043, m_pEventList, true},
                             {kTabSpecial, 20045, m_pSpecialList, version2}};
    for (const TabSpec& spec : specs) {
        if (!spec.present) continue;
        // Positions shift when a tab is left out: without the monitor tab the alarms sit at 0 and
        // the events at 1. Tabs must therefore be reached through m_tabIndex, not through the
        // value of Tab, after a test for an index below 0.
        m_tabIndex[spec.tab] = m_pTabs->addTab(spec.list, CLanguage::Text(spec.textId));
        spec.list->show();
    }
    m_pTabs->setCurrentIndex(0);
    // The tab widget keeps its lists in a page stack of its own, which becomes their parent: their notifications
    // (clicks, double clicks, right clicks, check boxes) go on from there to the pane.
    if (QWidget* pages = m_pAlarmList->parentWidget(); pages != this) {
        platform::ui::MessageTargetOf(pages)->SetHandler(WM_NOTIFY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
            return SendMessage(platform::ui::HwndOf(this), WM_NOTIFY, wParam, lParam);
        });
    }
    // A vehicle that comes onto the monitor list brings its tab forward.
    m_monitorView->SetOnRowAdded([this] {
        const int index = m_tabIndex[kTabMonitor];
        if (index >= 0 && g_LayoutMgr.IsMapEnabled()) m_pTabs->setCurrentIndex(index);
    });
    connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
    LayoutControls();
    m_pTabs->show();
    m_pTabs->raise();
    // The host may offer no map; the marker table then gets null.
    const auto& markerMap = GetAlarmHost().markerMap;
    g_AlarmMarkerManager.SetMap(markerMap ? markerMap() : nullptr);
}

// Null before Start, for an index out of range, and for a page that is not a list.
CXListCtrl* CDlgPaneEvent::ListOfTab(int index) const {
    if (m_pTabs == nullptr || index < 0 || index >= m_pTabs->count()) return nullptr;
    return qobject_cast<CXListCtrl*>(m_pTabs->widget(index));
}

// The caption's colour is itself the mark; no separate flag is kept, so a change of the colour in
// MarkTab has to be matched here.
bool CDlgPaneEvent::IsTabMarked(Tab tab) const {
    const int index = m_tabIndex[tab];
    if (m_pTabs == nullptr || index < 0) return false;
    return m_pTabs->tabBar()->tabTextColor(index) == QColor(kMarkedCaption);
}

void CDlgPaneEvent::MarkTab(Tab tab) {
    const int index = m_tabIndex[tab];
    if (m_pTabs == nullptr || index < 0) return;
    // An invalid QColor gives the tab its default colour back. The tab in front is therefore not
    // marked, as the operator sees the new row already.
    m_pTabs->tabBar()->setTabTextColor(index, m_pTabs->currentIndex() == index ? QColor() : QColor(kMarkedCaption));
}

void CDlgPaneEvent::OnTabChanged(int index) {
    // Only these two tabs are ever marked, so only their colour is reset when they come to the
    // front.
    for (Tab tab : {kTabAlarms, kTabSpecial})
        if (m_tabIndex[tab] == index) m_pTabs->tabBar()->setTabTextColor(index, QColor());
}

int32_t CDlgPaneEvent::AddEventRecord(const model::VehiAlarmRecord& record) {
    // A record that this step takes as an online event ends here: 0 is returned and no alarm row
    // is made.
    if (g_VersionForUndefine.AddOnlineEventText(record, m_events) != 0) return 0;
    const int32_t id = m_alarms.AddEventRecord(record);
    const int type = record.AlarmType();
    // Online and offline records get a row but do not mark the tab; nor does a record for which no
    // row was made (id 0).
    if (id != 0 && type != model::alarmtype::kOnline && type != model::alarmtype::kOffline) MarkTab(kTabAlarms);
    return id;
}

bool CDlgPaneEvent::AddExtendedAlarmRow(model::VehiAlarmRecord record) {
    // The record is moved to the heap and its ownership passes to the special rows. On a result of
    // 0 the tab stays unmarked.
    if (m_special.AddExtendedAlarmRow(std::make_unique<model::VehiAlarmRecord>(std::move(record))) == 0) return false;
    MarkTab(kTabSpecial);
    return true;
}

bool CDlgPaneEvent::AddSpecialAlarmRow(model::VehiAlarmRecord record) {
    if (m_special.AddSpecialAlarmRow(std::make_unique<model::VehiAlarmRecord>(std::move(record))) == 0) return false;
    MarkTab(kTabSpecial);
    return true;
}

// Lets only a drag of the top edge, corners included, change the size, and of that only the
// height. With the bottom edge the last height is kept: a pane from 100 to 300 whose bottom is
// pulled to 350 still ends at 300. Left and right edges keep the last width in the same way.
RECT CDlgPaneEvent::SizingRect(int edge, const RECT& proposed, const RECT& last) {
    // WMSZ_ values: 1 left, 2 right, 3 top, 4 top-left, 5 top-right, 6 bottom, 7 bottom-left, 8 bottom-right.
    RECT out = proposed;
    const int lastWidth = last.right - last.left;
    const int lastHeight = last.bottom - last.top;
    const bool top = edge == 3 || edge == 4 || edge == 5;
    const bool bottom = edge == 6 || edge == 7 || edge == 8;
    if (top) {
        const int height = std::clamp(static_cast<int>(proposed.bottom - proposed.top), kMinHeight, kMaxHeight);
        // The limits move the top and leave the bottom fixed, so the pane stays put at its lower
        // edge when the drag goes too far.
        out.top = out.bottom - height;
    } else if (bottom) {
        out.bottom = out.top + lastHeight;
    } else {
        out.top = last.top;
        out.bottom = last.bottom;
    }
    const bool left = edge == 1 || edge == 4 || edge == 7;
    const bool right = edge == 2 || edge == 5 || edge == 8;
    if (left) out.right = out.left + lastWidth;
    if (right) out.left = out.right - lastWidth;
    // For the plain top or bottom edge the sides are taken from the last rectangle, whatever was
    // proposed.
    if (!left && !right) {
        out.left = last.left;
        out.right = last.right;
    }
    return out;
}

void CDlgPaneEvent::mousePressEvent(QMouseEvent* event) {
    // A drag begins only with the left button in the top kTopGrip pixels; other presses go to the
    // base class.
    if (event->button() != Qt::LeftButton || event->position().y() >= kTopGrip) {
        CShellPane::mousePressEvent(event);
        return;
    }
    const QRect g = geometry();
    // RECT's right and bottom lie one past the last pixel, whereas QRect::right() is the last
    // pixel itself, so both are computed from the width and height.
    m_dragStart = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    // Kept in screen coordinates, because the pane's own top moves during the drag and local
    // positions would move with it.
    m_nDragStartY = qRound(event->globalPosition().y());
}

void CDlgPaneEvent::mouseMoveEvent(QMouseEvent* event) {
    // Without a drag the moves arrive through mouse tracking and serve only to show the resize
    // cursor over the grip.
    if (!m_dragStart) {
        if (event->position().y() < kTopGrip)
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
        CShellPane::mouseMoveEvent(event);
        return;
    }
    // Measured from the start of the drag, not from the last step, so a clamped step leaves no
    // error behind. With a pane from 600 to 800 and the mouse 30 pixels up, the top becomes 570
    // and the height 230, if the limits allow it.
    RECT proposed = *m_dragStart;
    proposed.top += qRound(event->globalPosition().y()) - m_nDragStartY;
    const RECT out = SizingRect(3, proposed, *m_dragStart);
    const int height = out.bottom - out.top;
    // No change of height, for instance beyond a limit, means no new layout.
    if (height == this->height()) return;
    // With a callback the receiver decides what to do with the height; the pane sets its own
    // geometry only when there is none.
    if (m_onHeightDragged) {
        m_onHeightDragged(height);
    } else {
        setGeometry(out.left, out.top, out.right - out.left, height);
    }
}

void CDlgPaneEvent::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragStart && event->button() == Qt::LeftButton) {
        // An empty m_dragStart is what marks the end of the drag for mouseMoveEvent.
        m_dragStart.reset();
        return;
    }
    CShellPane::mouseReleaseEvent(event);
}

void CDlgPaneEvent::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    LayoutControls();
}

// Also runs before Start, on an early resize, when there are no tabs yet. With client bit 0 set
// the tabs take the full height, and PaintBackground draws no counters.
void CDlgPaneEvent::LayoutControls() {
    const int w = width(), h = height();
    if (m_pTabs != nullptr) {
        if (g_VersionsMgr.IsClientBit0() != 0)
            m_pTabs->setGeometry(-1, 0, w + 2, h);
        else
            m_pTabs->setGeometry(-1, kTabStripHeight, w + 2, std::max(0, h - kTabStripHeight));
    }
    const QSize box = m_pSorted->sizeHint(), button(90, 24);
    m_pSorted->setGeometry(w - 110, 5, std::max(box.width(), 105), box.height());
    m_pExport->setGeometry(w - 210, 1, button.width(), button.height());
    // The shield button is as wide as its caption needs, left of the export button.
    const int shieldWidth = std::max(button.width(), m_pShield->sizeHint().width());
    // At a pane width of 800 the export button starts at 590. A shield button of 90 pixels then
    // starts at 490, one of 130 at 450, so a longer caption grows to the left and the gap of 10
    // stays.
    m_pShield->setGeometry(m_pExport->x() - 10 - shieldWidth, 1, shieldWidth, button.height());
}

void CDlgPaneEvent::StartRunningRefresh() {
    // A non-zero interval doubles as the sign that the timer runs. It is worked out once, from the
    // number of vehicles at that moment, and later calls do not adjust it.
    if (m_nRefreshMs != 0) return;
    m_nRefreshMs = CMonitorList::RefreshIntervalMs(g_VehicleBaseMgr.GetVehicleCount());
    platform::ui::MessageTargetOf(this)->SetTimer(kRefreshTimer, static_cast<UINT>(m_nRefreshMs));
}

void CDlgPaneEvent::SelectMonitorVehicle(int nVehicleId) {
    // A negative result means the vehicle has no row to select; the host's callback is then left
    // out.
    if (m_monitor.SelectMonitorVehicle(nVehicleId) < 0) return;
    if (const auto& camVehicle = GetAlarmHost().camVehicle) camVehicle(nVehicleId);
}

// Does one slice of the running update: the first when rest is false, a further one when it is
// true. The vehicles gathered in this slice go to the device tree straight away, without waiting
// for the last slice.
void CDlgPaneEvent::RefreshRunningVehicles(bool rest) {
    std::set<int> changed;
    std::set<int> touched;
    g_VehicleRunning.VisitDevices([&](const std::set<int32_t>& devices) {
        changed = rest ? m_monitor.ContinueRunningVehicles(devices, &touched)
                       : m_monitor.UpdateRunningVehicles(devices, &touched);
    });
    // Set before the test for the tree, so the remaining rows are still updated when there is no
    // device pane.
    if (m_monitor.IsRunningSliceDue()) platform::ui::MessageTargetOf(this)->SetTimer(kRefreshRestTimer, 0);
    const auto& devicePane = GetAlarmHost().devicePane;
    CDlgPaneDev* tree = devicePane ? devicePane() : nullptr;
    if (tree == nullptr) return;
    // Touched vehicles only get new texts; the fuller update is kept for those reported as
    // changed.
    tree->UpdateVehicleTexts(touched);
    if (!changed.empty()) tree->UpdateVehicles(changed);
}

void CDlgPaneEvent::PaintBackground(QPainter& painter) {
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.FillPaneEvent(platform::ui::HwndOf(this), dc.GetSafeHdc());
    // The strip exists only where LayoutControls leaves room for it, and the counters belong to
    // the monitor list, so without that tab nothing is drawn.
    if (!m_bStarted || g_VersionsMgr.IsClientBit0() != 0 || m_tabIndex[kTabMonitor] < 0) return;
    // The font is set before the metrics are taken, so cells are measured with the font they are
    // drawn in.
    painter.setFont(g_globalFont.GetNormalFont());
    const QFontMetrics metrics(painter.font());
    const auto cells = CMonitorListView::CounterCells(
        m_monitor.Counts(), g_ConfigLumivoINI.GetIoNameEnable() != 0, g_ConfigLumivoINI.GetIoNameText(),
        [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    for (const MonitorCounterCell& cell : cells) {
        painter.setPen(cell.colour);
        painter.drawText(cell.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cell.text);
    }
}

void CDlgPaneEvent::OnSendResult(int nResult, int nVehicleId, int nKind) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId);
    // The text needs the vehicle's name, so a result for a vehicle no longer in the model leaves
    // no event.
    if (!vehicle) return;
    const SystemEventText line = SendResultEventText(nResult, nKind, vehicle->GetDisplayName());
    AddSystemEvent(MakeSystemEvent(kEventCommand, line.text, line.nFlag));
}

void CDlgPaneEvent::PostCommandEvent(const QString& text) {
    _tagEventInfo* event = MakeSystemEvent(kEventCommand, text, 1);
    // A posted record belongs to the WM_EVENT_RECORD handler. When the post fails nobody else
    // would release it, so it returns to the pool here.
    if (!PostMessage(platform::ui::HwndOf(this), WM_EVENT_RECORD, reinterpret_cast<WPARAM>(event), 0))
        g_EventPool.Put(event);
}

void CDlgPaneEvent::OnSnapshotEvent(int nState) {
    // The state is kept and the events tab brought forward even when the vehicle is not found and
    // no line follows.
    m_nLastSnapshotEvent = nState;
    if (m_pTabs != nullptr && m_tabIndex[kTabEvents] >= 0) m_pTabs->setCurrentIndex(m_tabIndex[kTabEvents]);
    const auto& lastSnapshot = GetAlarmHost().lastSnapshot;
    // The target is a pair of vehicle id and channel, or empty when the host has no callback or no
    // last snapshot.
    const auto target = lastSnapshot ? lastSnapshot() : std::nullopt;
    const auto vehicle = target ? g_VehicleBaseMgr.FindVehicleById(target->first) : nullptr;
    if (!vehicle) return;
    const SystemEventText line =
        SnapshotEventText(nState, vehicle->GetDisplayName(), vehicle->GetChannelName(target->second));
    AddSystemEvent(MakeSystemEvent(kEventCommand, line.text, line.nFlag));
}

void CDlgPaneEvent::OnEventListContextMenu() {
    if (m_pEventList->GetItemCount() == 0) return;
    QMenu menu(this);
    menu.addAction(CLanguage::Text(20005))->setData(CSystemEventView::kCmdClear);
    QAction* chosen = menu.exec(QCursor::pos());
    // exec waits for the choice and returns null when the menu is dismissed, hence the test before
    // data() is read.
    if (chosen != nullptr && chosen->data().toInt() == CSystemEventView::kCmdClear) ClearSystemEvents();
}

void CDlgPaneEvent::ShowRunningVehicles(int kind) {
    static const std::pair<int, uint32_t> kTitles[] = {{1, 19999}, {3, 19997}, {2, 19998}, {4, 19996}};
    uint32_t titleId = 0;
    for (const auto& [k, id] : kTitles)
        if (k == kind) titleId = id;
    // A kind that is not in the table has no title and opens nothing.
    if (titleId == 0) return;
    // Made once as a child of the pane and reused; it is centred on the top-level window only
    // then, so a place the operator moved it to is kept.
    if (m_pRunWindow == nullptr) {
        m_pRunWindow = new CDlgPaneEvenRun(this);
        m_pRunWindow->Create();
        if (const QWidget* top = window()) m_pRunWindow->move(top->geometry().center() - m_pRunWindow->rect().center());
    }
    // Copies of the rows as they are now, in the list's order (the list is never sorted): the window makes their
    // lines from them a slice at a time, while the list goes on changing.
    std::vector<MonitorRow> rows;
    // No matching row still opens the window: kind 4 gives an empty list under a title ending in
    // ":0".
    for (int line = 0; line < m_monitor.GetRowCount(); ++line)
        if (CMonitorListView::RunningKindHolds(kind, m_monitor.Row(line).state)) rows.push_back(m_monitor.Row(line));
    m_pRunWindow->ShowRows(CLanguage::Text(titleId), std::move(rows));
}

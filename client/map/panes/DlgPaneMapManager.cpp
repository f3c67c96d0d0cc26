/*
 * Hosts the map and a resource search panel and shares the pane's area between them. Messages
 * registered in the constructor open, close or toggle the panel; they change m_bPanelShown, and
 * Relayout turns that flag and the current layout page into positions, visibility and toolbar
 * state. A separate path takes an alarm marker's position, requests the militia list and opens the
 * dispatch window with it.
 */
#include "map/panes/DlgPaneMapManager.h"

#include <QPainter>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

#include "controls/Drawing.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "alarm/marker/AlarmMarkerManager.h"
#include "map/DlgPaneMap.h"
#include "map/MapDispatch.h"
#include "map/MapMessages.h"
#include "map/MapPaneHost.h"
#include "map/MapWindowCalls.h"
#include "map/fence/FenceWindows.h"
#include "map/search/DlgResSearch.h"
#include "map/search/ResourceSearch.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

using namespace mappane;

namespace {
constexpr int kToolbarResourcePanel = 6;
}  // namespace

CDlgPaneMapManager::CDlgPaneMapManager(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_PANE_MAP_MANAGER", parent) {
    m_pPaneMap = new CDlgPaneMap(this, CDlgPaneMap::kPaneMain);
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_MAP_HIDE_RESSEARCH, [this](WPARAM, LPARAM) -> LRESULT {
        HidePanel();
        return 0;
    });
    target->SetHandler(WM_MAP_SHOW_RESSEARCH, [this](WPARAM key, LPARAM) -> LRESULT {
        ShowPanelAt(key);
        return 0;
    });
    target->SetHandler(WM_MAP_SMS_TARGET, [](WPARAM vehicleId, LPARAM) -> LRESULT {
        // The host may have set no handler; the message then does nothing and still returns 0.
        if (const auto& add = GetMapPaneHost().addSmsTarget) add(static_cast<int>(vehicleId));
        return 0;
    });
    target->SetHandler(WM_MAP_TOGGLE_RESSEARCH, [this](WPARAM, LPARAM) -> LRESULT {
        TogglePanel();
        return 0;
    });
    target->SetHandler(WM_MAP_AREA_SEARCH, [this](WPARAM, LPARAM) -> LRESULT {
        fence::ShowDevSearchFence(m_pPaneMap->AreaSearchRecord());
        return 0;
    });
    target->SetHandler(WM_MAP_DISPATCH_AT_ALARM, [this](WPARAM key, LPARAM) -> LRESULT {
        DispatchAtAlarm(key);
        return 0;
    });
}

CDlgPaneMapManager::~CDlgPaneMapManager() {
    // Both are children of this pane. Deleting them here fixes the order, panel before map, and Qt
    // takes a deleted child off its parent, so the base destructor does not delete it again.
    delete m_pResSearch;
    delete m_pPaneMap;
}

void CDlgPaneMapManager::StartMap() {
    if (m_pPaneMap) m_pPaneMap->StartMap();
}

void CDlgPaneMapManager::EnsurePanel() {
    // The panel is created on first use and then kept, so Relayout has to cope with a null pointer
    // until then.
    if (m_pResSearch) return;
    m_pResSearch = new CDlgResSearch(this);
    m_pResSearch->hide();
}

void CDlgPaneMapManager::TogglePanel() {
    EnsurePanel();
    // The flag changes before Relayout, which reads it.
    m_bPanelShown = !m_bPanelShown;
    Relayout();
}

void CDlgPaneMapManager::HidePanel() {
    m_bPanelShown = false;
    Relayout();
}

void CDlgPaneMapManager::ShowPanelAt(WPARAM alarmMarkerKey) {
    EnsurePanel();
    // A panel that is already open keeps its place and only gets the new position.
    if (!m_bPanelShown) {
        m_bPanelShown = true;
        Relayout();
    }
    QString longitude;
    QString latitude;
    // A marker without a position leaves the panel open, with no new search started.
    if (g_AlarmMarkerManager.GetPositionText(static_cast<intptr_t>(alarmMarkerKey), &longitude, &latitude) == 0) return;
    m_pResSearch->SetPosition(longitude, latitude);
    m_pResSearch->Search();
}

void CDlgPaneMapManager::DispatchAtAlarm(WPARAM alarmMarkerKey) {
    // Nothing starts while the dispatch window is open or an earlier request is running, so
    // repeated messages do not pile up.
    if (mapdispatch::IsWindowVisible() || m_dispatchTargets.IsRunning()) return;
    QString longitude;
    QString latitude;
    if (g_AlarmMarkerManager.GetPositionText(static_cast<intptr_t>(alarmMarkerKey), &longitude, &latitude) == 0) return;
    // Converted now and captured by value, so the callback needs neither the marker nor this pane
    // when the list arrives.
    const std::pair<int32_t, int32_t> position = mapdispatch::PositionOfTexts(longitude, latitude);
    m_dispatchTargets.Start(nullptr, [position](std::vector<resource::Militia> militia) {
        // Opened meanwhile by another of its ways: it keeps what it was given.
        if (mapdispatch::IsWindowVisible()) return;
        std::vector<mapdispatch::Target> targets;
        targets.reserve(militia.size());
        // The callback owns its list, so the names can be moved out of it.
        for (resource::Militia& m : militia) targets.emplace_back(m.nVehicleId, std::move(m.name));
        mapdispatch::SetPosition(position.first, position.second);
        mapdispatch::ShowWithTargets(targets);
    });
}

void CDlgPaneMapManager::Relayout() {
    if (!m_pPaneMap) return;
    const int w = width();
    const int h = height();
    if (m_bPanelShown) {
        const int page = g_LayoutMgr.GetPage();
        // On pages 1 and 3 the panel stands at the right edge beside the map; on page 2 it takes
        // the whole area. Any other page leaves both where they are.
        if (page == 1 || page == 3) {
            if (m_pResSearch) {
                m_pResSearch->setGeometry(w - kPanelWidth, 0, kPanelWidth, h);
                m_pResSearch->show();
            }
            // The extra pixel makes the map end in the panel's first column, so no gap shows
            // between them. The lower bound of 0 prevents a negative width when the pane is
            // narrower than the panel.
            m_pPaneMap->setGeometry(0, 0, std::max(0, w - kPanelWidth + 1), h);
            m_pPaneMap->show();
        } else if (page == 2) {
            m_pPaneMap->hide();
            if (m_pResSearch) {
                m_pResSearch->setGeometry(0, 0, w, h);
                m_pResSearch->show();
            }
        }
        // Where the panel stands in for the map, the map's toolbar is gone with it: the panel closes itself.
        if (m_pResSearch) m_pResSearch->ShowCloseButton(page == 2);
    } else {
        m_pPaneMap->setGeometry(0, 0, w, h);
        m_pPaneMap->show();
        if (m_pResSearch) m_pResSearch->hide();
    }
    // The toolbar can be told only once the map has a handle. This runs on every layout, resizes
    // included, so the state is sent again even when it has not changed.
    if (m_pPaneMap->MapHandle())
        MapCall(&MapWindowCalls::changeToolbar, m_pPaneMap->MapHandle(), kToolbarResourcePanel, m_bPanelShown ? 0 : 1);
}

void CDlgPaneMapManager::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    // The rounded region follows the window's size, so it is set again after each resize.
    if (g_VersionsMgr.IsClientBit12()) SetRoundWindowRgn(this);
    Relayout();
}

void CDlgPaneMapManager::PaintBackground(QPainter& painter) {
    painter.fillRect(rect(), QColor(236, 234, 228));
}

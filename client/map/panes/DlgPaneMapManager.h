#pragma once

// The map page (template 310): owns the main map pane (kind 1) and, on demand, the resource search panel
// on its right side, lays the two out by the main window's page, and relays the map pane's requests to the
// main window's windows (fence search, text message, dispatch).
//
// Layout (client coordinates): with the panel shown on page 1 or 3 the panel takes the right 284 pixels and
// the map the rest plus one pixel (they overlap by one); on page 2 the panel fills the page and the map is
// hidden; on any other page nothing moves. With the panel hidden the map fills the page. The map's toolbar
// item 6 (resource panel) is pressed while the panel shows; on page 2, where the panel hides the map and its
// toolbar, the panel's own close button brings the map back.

#include "common/ShellPane.h"
#include "map/search/MilitiaWalk.h"
#include "platform/WinTypes.h"

class CDlgPaneMap;
class CDlgResSearch;

class CDlgPaneMapManager : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 310;
    static constexpr int kPanelWidth = 284;

    explicit CDlgPaneMapManager(QWidget* parent);
    ~CDlgPaneMapManager() override;

    // After login: opens the map.
    void StartMap();
    CDlgPaneMap* GetPaneMap() const { return m_pPaneMap; }
    CDlgResSearch* GetResSearch() const { return m_pResSearch; }
    bool IsPanelShown() const { return m_bPanelShown; }

    void Relayout();
    void TogglePanel();
    void HidePanel();
    // The panel shown; the search starts at the position of the alarm marker of that key when one has it.
    void ShowPanelAt(WPARAM alarmMarkerKey);
    // The dispatch window, when hidden, at the alarm marker's position (unconverted) with every online GPS
    // vehicle (resource::MilitiaOf) as its targets, shown once they are gathered over the fleet a slice of the
    // event loop at a time; nothing for a key that no alarm marker has, or while targets are gathered.
    void DispatchAtAlarm(WPARAM alarmMarkerKey);

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void EnsurePanel();

    CDlgPaneMap* m_pPaneMap = nullptr;
    CDlgResSearch* m_pResSearch = nullptr;
    bool m_bPanelShown = false;
    CMilitiaWalk m_dispatchTargets;
};

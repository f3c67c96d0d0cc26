#pragma once

// One map window: a slippy map of raster tiles filling its parent widget, with the scene's overlays, a
// toolbar and the drawing tools whose results go to the marker callback. UI thread only.

#include <optional>
#include <vector>

#include <QWidget>

#include "MapScene.h"
#include "cartola/cartola.h"

namespace cartola {

struct MapOptions {
    int nMapType = 0;
    int nZoom = 12;
    std::optional<LonLat> centre;
    bool bBlueSkin = false;
    bool bAutoAddress = false;
    std::vector<int> mapTypes;  // offered by the map-type menu
};

class CMapWindow : public QWidget {
    Q_OBJECT

public:
    CMapWindow(QWidget* parent, const MapOptions& options);
    ~CMapWindow() override;

    bool IsLoaded() const { return m_bLoaded; }
    void FitToParent();

    CMapScene& Scene() { return m_scene; }
    // Asks for one repaint at the next frame, however many changes come before it.
    void SceneChanged();

    void SetCenter(LonLat centre, int nZoom);
    LonLat Center() const { return m_centre; }
    int Zoom() const { return m_nZoom; }
    // Pans so the position is inside the view (with a margin); nothing when it already is.
    void PanIntoView(LonLat pos);

    bool ShowToolbarItem(int nItem, bool bShow);
    bool SetToolbarState(int nItem, int nState);

    void SetClickMenuCallback(void* pUser, MAP_ClickMenuCB pfn);
    void SetMarkerCallback(void* pUser, MAP_MarkerCB pfn);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MapOptions m_options;
    CMapScene m_scene;
    LonLat m_centre;
    int m_nZoom = 12;
    bool m_bLoaded = false;
    bool m_bRepaintPending = false;
    void* m_pMenuUser = nullptr;
    MAP_ClickMenuCB m_pfnMenu = nullptr;
    void* m_pMarkerUser = nullptr;
    MAP_MarkerCB m_pfnMarker = nullptr;
};

}  // namespace cartola

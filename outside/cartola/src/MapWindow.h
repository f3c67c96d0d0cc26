#pragma once

// One map window: a slippy map of raster tiles filling its parent widget, with the scene's overlays, a
// toolbar and the drawing tools whose results go to the marker callback. Pan by dragging, zoom by the wheel
// about the cursor, by double-click and by the +/- buttons. Callbacks are posted to the window's own queue,
// so they run on the UI thread outside any paint or input handler, and never after the window is gone.
// UI thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "DrawTool.h"
#include "MapPainter.h"
#include "MapScene.h"
#include "Viewport.h"
#include "cartola/cartola.h"

class QLabel;
class QMenu;

namespace cartola {

class CMapToolbar;
class CTileLoader;
class CZoomButtons;

struct MapOptions {
    int nMapType = 0;
    int nZoom = 12;
    std::optional<LonLat> centre;
    bool bBlueSkin = false;
    bool bAutoAddress = false;
    std::vector<int> mapTypes;  // offered by the map-type menu
};

// The window's tip of a marker and the tip of a vehicle without one of its own: HTML with every text
// escaped, so "<b>" in a name shows as text.
QString MarkerTipHtml(const MapMarker& marker);
QString VehicleTipHtml(const MapVehicle& vehicle);

class CMapWindow : public QWidget {
    Q_OBJECT

public:
    CMapWindow(QWidget* parent, const MapOptions& options);
    ~CMapWindow() override;

    bool IsLoaded() const { return m_bLoaded; }
    void FitToParent();
    int MapType() const { return m_options.nMapType; }

    CMapScene& Scene() { return m_scene; }
    // Marks the scene changed and asks for a repaint at the next scene frame (at most one per frame however
    // many changes come before it).
    void SceneChanged();
    // The wait before a scene change is painted, after a paint that took nLastPaintMs: scene changes (a large
    // fleet's stream of vehicle updates) are painted at most so often that painting takes about a fifth of the
    // UI thread's time. View changes and arriving tiles are painted at the frame rate.
    static int SceneFrameMs(int nLastPaintMs);

    void SetCenter(LonLat centre, int nZoom);
    const CViewport& View() const { return m_view; }
    // Pans so the position is inside the view (with a margin); nothing when it already is.
    void PanIntoView(LonLat pos);
    // Zooms one level in or out keeping the position under the anchor in place.
    void ZoomAt(QPointF anchor, int nDelta);

    bool ShowToolbarItem(int nItem, bool bShow);
    bool SetToolbarState(int nItem, int nState);
    CMapToolbar* Toolbar() const { return m_toolbar; }
    // What a click on a toolbar item does (also for items without a button).
    void OnToolbarItem(int nItem);
    const CDrawTool& DrawTool() const { return m_draw; }

    void SetClickMenuCallback(void* pUser, MAP_ClickMenuCB pfn);
    void SetMarkerCallback(void* pUser, MAP_MarkerCB pfn);

    // The vehicle or marker under a point of the window (the topmost), for clicks, tips and menus.
    MapVehicle* VehicleAt(QPointF at);
    const MapMarker* MarkerAt(QPointF at) const;
    // The right-click menu of a vehicle (entries 0-4 as set, in order, unset ones skipped); nullptr when it
    // has none. Its actions fire the click-menu callback. Owned by the caller.
    QMenu* BuildVehicleMenu(void* pVehicle);
    // Opens a marker's pop-up (nothing without pop-up text); hides an open one for 0.
    void ShowPopup(int nMarkerKey);
    QLabel* Popup() const { return m_popup; }
    // The tip at a point of the window: a vehicle's, a track marker's or a marker's; "" for none.
    QString TipAt(QPointF at);
    // Frames painted so far and the vehicles drawn in the last one (for benchmarks and tests).
    int FramesPainted() const { return m_nFrames; }
    int VehiclesDrawn() const { return m_nVehiclesDrawn; }
    CTileLoader& Tiles() { return *m_tiles; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ViewChanged();
    // Starts the frame timer unless a frame is due sooner.
    void ScheduleFrame(int nDelayMs);
    // Texts beyond the list's end go as null.
    void FireMarker(int nKind, const QStringList& texts = {});
    void FireDraw(const DrawResult& result);
    // Only while the vehicle the menu was built for is still on the map: a menu may stay open while the
    // vehicle is deleted (and its key freed or given to another vehicle).
    void FireMenu(void* pVehicle, uint64_t nSerial, int nMenu, int nSubItem);
    void PlaceOverlays();
    void Retranslate();
    void PaintDrawing(QPainter& painter);

    MapOptions m_options;
    CMapScene m_scene;
    CViewport m_view;
    CGlyphCache m_glyphs;
    CTileLoader* m_tiles = nullptr;
    CMapToolbar* m_toolbar = nullptr;
    CZoomButtons* m_zoom = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_popup = nullptr;
    QMenu* m_typeMenu = nullptr;
    CDrawTool m_draw;
    QTimer m_frameTimer;
    bool m_bLoaded = false;
    bool m_bDragging = false;
    bool m_bMoved = false;
    QPointF m_lastPointer;
    QPointF m_pressPointer;
    int m_nWheel = 0;
    int m_nFrames = 0;
    int m_nLastPaintMs = 0;
    int m_nVehiclesDrawn = 0;
    void* m_pMenuUser = nullptr;
    MAP_ClickMenuCB m_pfnMenu = nullptr;
    void* m_pMarkerUser = nullptr;
    MAP_MarkerCB m_pfnMarker = nullptr;
};

}  // namespace cartola

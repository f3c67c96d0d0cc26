/*
 * Draws a slippy map with its overlays and turns mouse, wheel and key input into view changes,
 * selections, drawing steps and callbacks. Changes of the view go through ViewChanged, which asks
 * the loader for the tiles now needed, and changes of the scene through SceneChanged; both end in
 * one single-shot timer that triggers the repaint. While a drawing tool is active it takes the
 * mouse input first, and its finished shape leaves through FireDraw and FireMarker. Clicks and
 * tips share the hit tests VehicleAt and MarkerAt, which work in window pixels of the current
 * view.
 */
#include "MapWindow.h"

#include <algorithm>
#include <cmath>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include "MapTexts.h"
#include "MapToolbar.h"
#include "TileLoader.h"

namespace cartola {

namespace {

constexpr LonLat kDefaultCentre{116.397, 39.909};
constexpr int kFrameMs = 16;
constexpr int kSceneFramePaints = 4;  // scene frames leave four times a paint's time to the rest
// Caps the wait, so the scene still refreshes about every quarter second plus paint time when
// single paints are very slow.
constexpr int kMaxSceneFrameMs = 250;
constexpr double kPanMargin = 40;
constexpr double kHitPixels = 8;
constexpr int kMarginPixels = 8;
constexpr int kPopupWidth = 280;

// A tip Qt always takes as rich text, whatever the escaped text looks like.
QString RichTip(const QString& body) {
    // pre-wrap keeps line breaks and runs of spaces in names, which HTML would otherwise collapse.
    return QStringLiteral("<div style=\"white-space:pre-wrap\">") + body + QStringLiteral("</div>");
}

// Projects p onto the line through a and b, with t clamped to 0-1 so that points beyond an end
// measure to that end. For a = (0,0), b = (10,0), p = (13,4), t is 1.3, clamped to 1, and the
// distance is 5. When a equals b, len2 is 0 and t stays 0, which avoids dividing by zero and gives
// the distance to a.
double DistanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

}  // namespace

QString MarkerTipHtml(const MapMarker& marker) {
    return RichTip(QStringLiteral("<b>") + marker.name.toHtmlEscaped() + QStringLiteral("</b>"));
}

// Built afresh on each request, so the labels follow the current language. Speed and time lines
// are left out while their texts are empty.
QString VehicleTipHtml(const MapVehicle& vehicle) {
    QString body = QStringLiteral("<b>") + vehicle.name.toHtmlEscaped() + QStringLiteral("</b>");
    if (!vehicle.speed.isEmpty()) body += "<br>" + MapTr(MapText::Speed) + ": " + vehicle.speed.toHtmlEscaped();
    if (!vehicle.time.isEmpty()) body += "<br>" + MapTr(MapText::Time) + ": " + vehicle.time.toHtmlEscaped();
    return RichTip(body);
}

CMapWindow::CMapWindow(QWidget* parent, const MapOptions& options)
    : QWidget(parent),
      m_options(options),
      m_view(options.centre.value_or(kDefaultCentre), options.nZoom, parent ? parent->size() : QSize(640, 480)) {
    setObjectName(QStringLiteral("cartola_map"));
    // Moves must arrive without a pressed button too: the rubber band of a polygon or line follows
    // the pointer between clicks.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_tiles = new CTileLoader(options.nMapType, this);
    connect(m_tiles, &CTileLoader::TileArrived, this, [this] { ScheduleFrame(kFrameMs); });
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, [this] { update(); });

    m_toolbar = new CMapToolbar(this, options.bBlueSkin);
    connect(m_toolbar, &CMapToolbar::ItemClicked, this, &CMapWindow::OnToolbarItem);
    m_typeMenu = new QMenu(this);
    // In MenuButtonPopup mode only the arrow opens the menu; a click on the button's face still
    // arrives as item 8. The two report differently: kind 6 for the button, kind 8 with the type
    // number for a menu entry.
    if (QToolButton* typeButton = m_toolbar->Button(8)) {
        typeButton->setMenu(m_typeMenu);
        typeButton->setPopupMode(QToolButton::MenuButtonPopup);
    }
    m_zoom = new CZoomButtons(this);
    connect(m_zoom, &CZoomButtons::Zoom, this,
            [this](int nDelta) { ZoomAt(QPointF(width() / 2.0, height() / 2.0), nDelta); });
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("cartola_hint"));
    m_hint->setStyleSheet(
        QStringLiteral("background: rgba(30, 40, 55, 200); color: white; padding: 4px 8px; "
                       "border-radius: 3px;"));
    m_hint->hide();
    m_popup = new QLabel(this);
    m_popup->setObjectName(QStringLiteral("cartola_popup"));
    m_popup->setTextFormat(Qt::RichText);
    m_popup->setWordWrap(true);
    m_popup->setFixedWidth(kPopupWidth);
    m_popup->setStyleSheet(
        QStringLiteral("background: white; color: #202830; border: 1px solid #8a96a3; "
                       "border-radius: 4px; padding: 6px;"));
    m_popup->hide();
    Retranslate();

    // The filter lets the map follow its parent's size, because a child widget is not resized with
    // its parent unless a layout does it.
    if (parent) parent->installEventFilter(this);
    FitToParent();
    show();
    ViewChanged();
    // Ready once the event loop has laid the window out.
    QTimer::singleShot(0, this, [this] { m_bLoaded = true; });
}

CMapWindow::~CMapWindow() {
    if (parentWidget()) parentWidget()->removeEventFilter(this);
}

// Needs the toolbar, zoom buttons and type menu to exist, so the constructor calls it after
// creating them. Clearing the menu deletes its old actions together with their connections, so a
// repeated call leaves no duplicates.
void CMapWindow::Retranslate() {
    m_toolbar->Retranslate();
    m_zoom->Retranslate();
    m_typeMenu->clear();
    for (int nType : m_options.mapTypes) {
        QAction* action = m_typeMenu->addAction(MapTypeCaption(nType));
        action->setCheckable(true);
        action->setChecked(nType == m_options.nMapType);
        connect(action, &QAction::triggered, this, [this, nType] { FireMarker(8, {QString::number(nType)}); });
    }
}

void CMapWindow::FitToParent() {
    if (QWidget* parent = parentWidget()) setGeometry(parent->rect());
}

void CMapWindow::SceneChanged() {
    m_scene.Touch();
    ScheduleFrame(SceneFrameMs(m_nLastPaintMs));
}

// With a factor of 4, a 20 ms paint gives a wait of 80 ms, so painting takes 20 of every 100 ms. A
// 2 ms paint gives 8, raised to 16; a 100 ms paint gives 400, cut to 250.
int CMapWindow::SceneFrameMs(int nLastPaintMs) {
    return std::clamp(nLastPaintMs * kSceneFramePaints, kFrameMs, kMaxSceneFrameMs);
}

void CMapWindow::ScheduleFrame(int nDelayMs) {
    // A pending frame is only ever brought forward. If 60 ms remain and a tile asks for 16, the
    // timer restarts with 16; if a scene change asks for 80, the running timer stays. Restarting
    // it every time would let a steady stream of updates postpone the paint forever.
    if (m_frameTimer.isActive() && m_frameTimer.remainingTime() <= nDelayMs) return;
    m_frameTimer.start(nDelayMs);
}

void CMapWindow::ViewChanged() {
    std::vector<TileKey> wanted;
    for (const TileKey& shown : m_view.VisibleTiles()) {
        // When the view is wider than the world, the same tile can be shown at several x
        // positions. Wrapping x and skipping keys already listed makes each tile wanted once.
        const TileKey key{shown.z, WrapTileX(shown.x, shown.z), shown.y};
        if (std::find(wanted.begin(), wanted.end(), key) == wanted.end()) wanted.push_back(key);
    }
    m_tiles->SetWanted(wanted);
    // The pop-up is placed in window pixels when it opens and does not follow its marker, so any
    // change of view closes it.
    if (m_popup->isVisible()) m_popup->hide();
    ScheduleFrame(kFrameMs);
}

void CMapWindow::SetCenter(LonLat centre, int nZoom) {
    m_view.SetCentre(centre, nZoom);
    ViewChanged();
}

void CMapWindow::PanIntoView(LonLat pos) {
    if (m_view.Shows(pos, kPanMargin)) return;
    m_view.SetCentre(pos, m_view.Zoom());
    ViewChanged();
}

void CMapWindow::ZoomAt(QPointF anchor, int nDelta) {
    // If ZoomAbout reports no change, the tiles, the pop-up and the frame timer are left alone.
    if (m_view.ZoomAbout(anchor, nDelta)) ViewChanged();
}

bool CMapWindow::ShowToolbarItem(int nItem, bool bShow) {
    if (!m_toolbar->ShowItem(nItem, bShow)) return false;
    if (!bShow && m_draw.Item() == nItem) {
        m_draw.Cancel();
        m_toolbar->SetActiveTool(0);
        m_hint->hide();
    }
    PlaceOverlays();
    return true;
}

bool CMapWindow::SetToolbarState(int nItem, int nState) {
    return m_toolbar->SetState(nItem, nState);
}

// Drawing items act as toggles: the item in use cancels the tool, another one replaces it. Right
// click and Escape call this with the active item to cancel, so toolbar mark, hint and cursor are
// reset in one place. The other items only send a callback.
void CMapWindow::OnToolbarItem(int nItem) {
    if (CDrawTool::IsDrawingItem(nItem)) {
        if (m_draw.Item() == nItem) {
            m_draw.Cancel();
        } else {
            m_draw.Begin(nItem);
        }
        m_toolbar->SetActiveTool(m_draw.Item());
        // Needs an entry for each item that IsDrawingItem accepts, since at() throws for a missing
        // key.
        static const std::map<int, MapText> kHints = {{1, MapText::HintPoint},   {2, MapText::HintRectangle},
                                                      {3, MapText::HintPolygon}, {4, MapText::HintRectangle},
                                                      {9, MapText::HintLine},    {10, MapText::HintCircle}};
        if (m_draw.Active()) {
            m_hint->setText(MapTr(kHints.at(nItem)));
            m_hint->adjustSize();
            m_hint->show();
            setCursor(Qt::CrossCursor);
        } else {
            m_hint->hide();
            unsetCursor();
        }
        PlaceOverlays();
        update();
        return;
    }
    // Callback kinds are numbered apart from the items: item 6 sends kind 11 and item 8 sends kind
    // 6, while 5 and 7 keep their number.
    switch (nItem) {
        case 5:
            FireMarker(5);
            break;
        case 6:
            FireMarker(11);
            break;
        case 7: {
            const LonLat centre = m_view.Centre();
            FireMarker(7, {QString::number(centre.lon, 'f', 6), QString::number(centre.lat, 'f', 6),
                           QString::number(m_view.Zoom())});
            break;
        }
        case 8:
            FireMarker(6);
            break;
        default:
            break;
    }
}

void CMapWindow::SetClickMenuCallback(void* pUser, MAP_ClickMenuCB pfn) {
    m_pMenuUser = pUser;
    m_pfnMenu = pfn;
}

void CMapWindow::SetMarkerCallback(void* pUser, MAP_MarkerCB pfn) {
    m_pMarkerUser = pUser;
    m_pfnMarker = pfn;
}

void CMapWindow::FireMarker(int nKind, const QStringList& texts) {
    // Posted: the callback may show dialogs or free this map; the window's own queue drops it with the window.
    QTimer::singleShot(0, this, [this, nKind, texts] {
        // The callback and its user pointer are read when the posted call runs, so replacing or
        // clearing them also affects calls already queued.
        if (!m_pfnMarker) return;
        auto text = [&texts](int i) -> const char16_t* {
            return i < texts.size() ? reinterpret_cast<const char16_t*>(texts[i].utf16()) : nullptr;
        };
        // The texts point into the list captured by the lambda and are valid only during the call;
        // a receiver that needs them later must copy them. Nothing touches the window after this
        // call, as the callback may have deleted it.
        m_pfnMarker(nKind, text(0), text(1), text(2), m_pMarkerUser);
    });
}

// Called once a shape is complete. It resets the toolbar mark, hint and cursor but does not touch
// m_draw, whose own calls decide whether the tool is still active.
void CMapWindow::FireDraw(const DrawResult& result) {
    m_toolbar->SetActiveTool(0);
    m_hint->hide();
    unsetCursor();
    FireMarker(result.nKind, {result.first, result.second, result.third});
    update();
}

void CMapWindow::FireMenu(void* pVehicle, uint64_t nSerial, int nMenu, int nSubItem) {
    if (!m_scene.FindVehicle(pVehicle, nSerial)) return;
    QTimer::singleShot(0, this, [this, pVehicle, nSerial, nMenu, nSubItem] {
        // Looked up a second time because the vehicle can be deleted between the click and this
        // posted call. Key and serial must both match, so a new vehicle under a reused key does
        // not receive the old one's command.
        if (m_pfnMenu && m_scene.FindVehicle(pVehicle, nSerial)) m_pfnMenu(pVehicle, nMenu, nSubItem, m_pMenuUser);
    });
}

// Finds the nearest placed vehicle within its radius plus 2 pixels by going through all of them.
// The stored zoom-0 position only needs scaling, which keeps this cheap for large fleets. At equal
// distance the first one visited stays, unless the later one is selected.
MapVehicle* CMapWindow::VehicleAt(QPointF at) {
    MapVehicle* best = nullptr;
    double bestDistance = kVehicleRadius + 2;
    m_scene.Vehicles().ForEach([&](const MapVehicle& vehicle) {
        if (!vehicle.bPlaced) return;
        const QPointF d = m_view.ToScreenFromZoom0(vehicle.world) - at;
        const double distance = std::hypot(d.x(), d.y());
        // The selected vehicle is drawn on top: it wins a tie.
        if (distance < bestDistance || (distance <= bestDistance && vehicle.key == m_scene.SelectedVehicle())) {
            // ForEach hands out const vehicles; the lookup by key gives the modifiable one that is
            // returned.
            best = m_scene.FindVehicle(vehicle.key);
            bestDistance = distance;
        }
    });
    return best;
}

// Every marker is tested in screen pixels, so the tolerances feel the same at each zoom. The loop
// does not stop at the first hit: a later hit replaces an earlier one, except that an area or line
// never replaces a point. A point under a later polygon therefore stays clickable.
const MapMarker* CMapWindow::MarkerAt(QPointF at) const {
    const MapMarker* found = nullptr;
    for (const auto& [nKey, marker] : m_scene.Markers()) {
        if (marker.points.empty()) continue;
        QPolygonF shape;
        for (const LonLat& p : marker.points) shape << m_view.ToScreen(p);
        bool bHit = false;
        switch (marker.type) {
            case MarkerType::Point: {
                // The pin's head is drawn above its position, so the test circle of 14 pixels is
                // centred 16 pixels higher.
                const QPointF pin = shape.front() - QPointF(0, 16);
                bHit = std::hypot(at.x() - pin.x(), at.y() - pin.y()) <= 14;
                break;
            }
            case MarkerType::Rectangle:
                // The two points may be any opposite corners; normalized() orders them, since
                // contains() needs a positive width and height.
                bHit = shape.size() >= 2 && QRectF(shape[0], shape[1]).normalized().adjusted(-2, -2, 2, 2).contains(at);
                break;
            case MarkerType::Polygon:
                bHit = shape.containsPoint(at, Qt::OddEvenFill);
                break;
            case MarkerType::Line:
                for (int i = 1; i < shape.size() && !bHit; ++i)
                    bHit = DistanceToSegment(at, shape[i - 1], shape[i]) <= kHitPixels;
                break;
            case MarkerType::Circle: {
                // Converts the radius to pixels at the centre's latitude. At 10 metres per pixel,
                // 500 m gives 50 pixels; 40 m gives 4, raised to 8 so that a small circle can
                // still be hit.
                const double r = marker.dRadiusMetres / MetresPerPixel(marker.points.front().lat, m_view.Zoom());
                bHit = std::hypot(at.x() - shape[0].x(), at.y() - shape[0].y()) <= std::max(r, kHitPixels);
                break;
            }
            case MarkerType::None:
                break;
        }
        // Later markers are drawn above earlier ones; points above areas.
        if (bHit && (!found || marker.type == MarkerType::Point || found->type != MarkerType::Point)) found = &marker;
    }
    return found;
}

QMenu* CMapWindow::BuildVehicleMenu(void* pVehicle) {
    MapVehicle* vehicle = m_scene.FindVehicle(pVehicle);
    if (!vehicle) return nullptr;
    // Held by unique_ptr so that the early return for an empty menu frees it; release() then hands
    // it to the caller.
    auto menu = std::make_unique<QMenu>(this);
    // The actions capture key and serial instead of the vehicle pointer, which could dangle while
    // the menu is open.
    const uint64_t nSerial = vehicle->nSerial;
    for (int nMenu = 0; nMenu < kVehicleMenus; ++nMenu) {
        const VehicleMenu& entry = vehicle->menus[nMenu];
        if (!entry.bSet) continue;
        if (!entry.bHasSub) {
            connect(menu->addAction(entry.caption), &QAction::triggered, this,
                    [this, pVehicle, nSerial, nMenu] { FireMenu(pVehicle, nSerial, nMenu, 0); });
            continue;
        }
        // An entry marked as having a submenu but without sub-items is left out, as it would open
        // nothing.
        if (entry.subItems.empty()) continue;
        QMenu* sub = menu->addMenu(entry.caption);
        for (const auto& [nSub, caption] : entry.subItems) {
            connect(sub->addAction(caption), &QAction::triggered, this,
                    [this, pVehicle, nSerial, nMenu, nSub = nSub] { FireMenu(pVehicle, nSerial, nMenu, nSub); });
        }
    }
    if (menu->isEmpty()) return nullptr;
    return menu.release();
}

void CMapWindow::ShowPopup(int nMarkerKey) {
    const MapMarker* marker = m_scene.FindMarker(nMarkerKey);
    if (!marker || marker->popup.isEmpty() || marker->points.empty()) {
        m_popup->hide();
        return;
    }
    m_popup->setText(marker->popup);
    m_popup->adjustSize();
    const QPointF at = m_view.ToScreen(marker->points.front());
    // Centres the pop-up over the marker and keeps it inside the window. In a window 800 wide with
    // a pop-up of 280, a marker at x = 100 gives -40, moved to 0, and one at 780 gives 640, moved
    // to 520. The inner max keeps the upper limit from going below 0 in a small window, where
    // std::clamp would be undefined.
    const int x = std::clamp(int(at.x()) - m_popup->width() / 2, 0, std::max(0, width() - m_popup->width()));
    const int y = std::clamp(int(at.y()) - m_popup->height() - 34, 0, std::max(0, height() - m_popup->height()));
    m_popup->move(x, y);
    m_popup->show();
    m_popup->raise();
}

// Vehicles come first, then track markers, then map markers. A track marker without a tip is
// skipped, so something beneath it can still answer, and among track markers the first hit wins,
// not the nearest.
QString CMapWindow::TipAt(QPointF at) {
    if (MapVehicle* vehicle = VehicleAt(at)) return vehicle->tip.isEmpty() ? VehicleTipHtml(*vehicle) : vehicle->tip;
    for (const auto& [nId, track] : m_scene.Tracks()) {
        for (const auto& [nIndex, marker] : track.markers) {
            if (!marker.bPlaced || marker.tip.isEmpty()) continue;
            const QPointF d = m_view.ToScreen(marker.pos) - at;
            if (std::hypot(d.x(), d.y()) <= kHitPixels) return marker.tip;
        }
    }
    if (const MapMarker* marker = MarkerAt(at); marker && !marker->name.isEmpty()) return MarkerTipHtml(*marker);
    return {};
}

// Has to run again whenever the window, the set of shown toolbar buttons or the hint text changes
// size.
void CMapWindow::PlaceOverlays() {
    m_toolbar->adjustSize();
    m_toolbar->move(kMarginPixels, kMarginPixels);
    m_zoom->move(width() - m_zoom->width() - kMarginPixels, kMarginPixels);
    m_hint->move((width() - m_hint->width()) / 2, height() - m_hint->height() - 24);
}

void CMapWindow::resizeEvent(QResizeEvent*) {
    // The view needs the new size before ViewChanged works out the visible tiles.
    m_view.SetSize(size());
    PlaceOverlays();
    ViewChanged();
}

void CMapWindow::paintEvent(QPaintEvent*) {
    ++m_nFrames;
    QElapsedTimer clock;
    clock.start();
    QPainter painter(this);
    // The order of these calls is the stacking order, from tiles up to the shape being drawn. The
    // region returned here tells the graticule where no tile was painted.
    const QRegion missing = PaintTiles(painter, m_view, *m_tiles);
    PaintGraticule(painter, m_view, missing);
    PaintMarkers(painter, m_view, m_scene, m_glyphs);
    PaintTracks(painter, m_view, m_scene, m_glyphs);
    m_nVehiclesDrawn = PaintVehicles(painter, m_view, m_scene, m_glyphs);
    PaintDrawing(painter);
    // Feeds SceneFrameMs, which sets the wait before the next scene change is painted.
    m_nLastPaintMs = static_cast<int>(clock.elapsed());
}

void CMapWindow::PaintDrawing(QPainter& painter) {
    if (!m_draw.Active() || (m_draw.Points().empty() && !m_draw.Pointer())) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xD0, 0x20, 0x20), 2, Qt::DashLine));
    painter.setBrush(QColor(0xD0, 0x20, 0x20, 40));
    QPolygonF shape;
    for (const LonLat& p : m_draw.Points()) shape << m_view.ToScreen(p);
    const std::optional<LonLat> pointer = m_draw.Pointer();
    switch (m_draw.Item()) {
        case 2:
        case 4:
            // Rectangles and circles exist only between press and release, so without a drag there
            // is nothing to preview.
            if (m_draw.Dragging() && !shape.isEmpty() && pointer) {
                painter.drawRect(QRectF(shape.front(), m_view.ToScreen(*pointer)).normalized());
            }
            break;
        case 10:
            if (m_draw.Dragging() && !shape.isEmpty() && pointer) {
                // The radius is measured in metres and converted back as in MarkerAt, so the
                // preview has the size the finished circle will have on the map.
                const double r = DistanceMetres(m_draw.Points().front(), *pointer) /
                                 MetresPerPixel(m_draw.Points().front().lat, m_view.Zoom());
                painter.drawEllipse(shape.front(), r, r);
            }
            break;
        case 3:
        case 9:
            if (pointer) shape << m_view.ToScreen(*pointer);
            // The pointer counts as a provisional last corner: two set points plus the pointer
            // make a filled polygon, one point plus the pointer only a line.
            if (m_draw.Item() == 3 && shape.size() >= 3) {
                painter.drawPolygon(shape);
            } else {
                painter.drawPolyline(shape);
            }
            break;
        default:
            break;
    }
    painter.restore();
}

void CMapWindow::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (event->button() == Qt::RightButton) {
        if (m_draw.Active()) {
            OnToolbarItem(m_draw.Item());  // the tool's own button again: cancelled
            return;
        }
        if (MapVehicle* vehicle = VehicleAt(at)) {
            if (QMenu* menu = BuildVehicleMenu(vehicle->key)) {
                // popup() returns at once, so nobody is left to delete the menu; it deletes itself
                // when closed.
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(event->globalPosition().toPoint());
            }
        }
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (m_draw.Active()) {
        m_draw.Press(m_view.ToGeo(at), at);
        update();
        return;
    }
    m_bDragging = true;
    m_bMoved = false;
    m_lastPointer = at;
    m_pressPointer = at;
}

void CMapWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (m_draw.Active()) {
        m_draw.Move(m_view.ToGeo(at));
        update();
        return;
    }
    if (!m_bDragging) return;
    // Moves of less than 3 pixels from the press point still count as a click. Once the limit is
    // passed, m_bMoved stays set and even the smallest move pans. m_lastPointer is still the press
    // point then, so a first move of 4 pixels pans by all 4 and the map stays under the cursor.
    if (!m_bMoved && std::hypot(at.x() - m_pressPointer.x(), at.y() - m_pressPointer.y()) < 3) return;
    m_bMoved = true;
    setCursor(Qt::ClosedHandCursor);
    m_view.PanBy(at - m_lastPointer);
    m_lastPointer = at;
    ViewChanged();
}

void CMapWindow::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (event->button() != Qt::LeftButton) return;
    if (m_draw.Active()) {
        if (auto result = m_draw.Release(m_view.ToGeo(at), at)) FireDraw(*result);
        update();
        return;
    }
    // Must be read before m_bDragging is cleared. The release after a double-click is not a click,
    // because mouseDoubleClickEvent does not set m_bDragging.
    const bool bClick = m_bDragging && !m_bMoved;
    m_bDragging = false;
    unsetCursor();
    if (!bClick) return;
    if (MapVehicle* vehicle = VehicleAt(at)) {
        m_scene.SelectVehicle(vehicle->key);
        SceneChanged();
        return;
    }
    const MapMarker* marker = MarkerAt(at);
    ShowPopup(marker ? marker->nKey : 0);
}

void CMapWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_draw.Active()) {
        if (auto result = m_draw.DoubleClick()) FireDraw(*result);
        return;
    }
    if (event->button() == Qt::LeftButton) ZoomAt(event->position(), 1);
}

void CMapWindow::wheelEvent(QWheelEvent* event) {
    // Wheel movement adds up until it makes a full notch of 120. A touchpad sending 40 at a time
    // zooms on every third event; a jump of -300 zooms out twice and keeps -60 for later.
    m_nWheel += event->angleDelta().y();
    while (std::abs(m_nWheel) >= 120) {
        const int nDelta = m_nWheel > 0 ? 1 : -1;
        m_nWheel -= nDelta * 120;
        ZoomAt(event->position(), nDelta);
    }
    event->accept();
}

void CMapWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_draw.Active()) {
        OnToolbarItem(m_draw.Item());
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CMapWindow::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = TipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        // Marks the tip event as handled, so QWidget does not show a tip of its own.
        return true;
    }
    if (event->type() == QEvent::LanguageChange) Retranslate();
    return QWidget::event(event);
}

bool CMapWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only reacts to the parent's resize and does not consume it, so the parent still handles its
    // own event.
    if (watched == parentWidget() && event->type() == QEvent::Resize) FitToParent();
    return QWidget::eventFilter(watched, event);
}

}  // namespace cartola

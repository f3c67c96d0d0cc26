#include "MapWindow.h"

#include <algorithm>

#include <QPainter>
#include <QTimer>

namespace cartola {

namespace {

constexpr int kMinZoom = 3;
constexpr int kMaxZoom = 18;
constexpr LonLat kDefaultCentre{116.397, 39.909};

}  // namespace

CMapWindow::CMapWindow(QWidget* parent, const MapOptions& options)
    : QWidget(parent),
      m_options(options),
      m_centre(options.centre.value_or(kDefaultCentre)),
      m_nZoom(std::clamp(options.nZoom, kMinZoom, kMaxZoom)) {
    FitToParent();
    show();
    // Ready once the event loop has laid the window out.
    QTimer::singleShot(0, this, [this] { m_bLoaded = true; });
}

CMapWindow::~CMapWindow() = default;

void CMapWindow::FitToParent() {
    if (QWidget* parent = parentWidget()) setGeometry(parent->rect());
}

void CMapWindow::SceneChanged() {
    m_scene.Touch();
    if (m_bRepaintPending) return;
    m_bRepaintPending = true;
    update();
}

void CMapWindow::SetCenter(LonLat centre, int nZoom) {
    m_centre = centre;
    m_nZoom = std::clamp(nZoom, kMinZoom, kMaxZoom);
    SceneChanged();
}

void CMapWindow::PanIntoView(LonLat pos) {
    m_centre = pos;
    SceneChanged();
}

bool CMapWindow::ShowToolbarItem(int nItem, bool /*bShow*/) {
    return nItem >= 1 && nItem <= 18;
}

bool CMapWindow::SetToolbarState(int nItem, int /*nState*/) {
    return nItem >= 1 && nItem <= 18;
}

void CMapWindow::SetClickMenuCallback(void* pUser, MAP_ClickMenuCB pfn) {
    m_pMenuUser = pUser;
    m_pfnMenu = pfn;
}

void CMapWindow::SetMarkerCallback(void* pUser, MAP_MarkerCB pfn) {
    m_pMarkerUser = pUser;
    m_pfnMarker = pfn;
}

void CMapWindow::paintEvent(QPaintEvent*) {
    m_bRepaintPending = false;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xE8, 0xE4, 0xDC));
}

}  // namespace cartola

/*
 * Pop-up window of the combo, holding the list, the scroll bar and a size grip. Create measures
 * the items, takes the window's place from ComputeDropRect, then fills the list and ties the
 * scroll bar to it. resizeEvent lays out the three parts, and dragging the grip resizes the window
 * within limits. Keys and wheel turns go to the combo. Hiding posts WM_COMBO_CLOSE_DROP unless the
 * combo itself closed the window through CloseByCombo.
 */
#include "controls/DropWnd.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>

#include "controls/AdvComboBox.h"
#include "controls/ComboItems.h"
#include "controls/DropListBox.h"
#include "controls/DropScrollBar.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"

CDropWnd::CDropWnd(CAdvComboBox* combo, const QStringList& items)
    : QWidget(combo, Qt::Popup | Qt::FramelessWindowHint),
      m_combo(combo),
      m_items(items),
      m_list(new CDropListBox(combo, this)),
      m_scrollBar(new CDropScrollBar(this)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

CDropWnd::~CDropWnd() = default;

void CDropWnd::Create() {
    // Set before measuring: RowHeight reads the list's own font, while MeasureText reads the
    // combo's, and the two must agree.
    m_list->setFont(m_combo->GetComboFont());
    controls::DropGeometry g;
    g.combo = QRect(m_combo->mapToGlobal(QPoint(0, 0)), m_combo->size());
    QScreen* screen = m_combo->screen() != nullptr ? m_combo->screen() : QGuiApplication::primaryScreen();
    g.screen = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
    g.rowHeight = m_list->RowHeight();
    g.count = static_cast<int>(m_items.size());
    g.maxRows = m_combo->GetMaxDropRows();
    g.minRowsBelow = m_combo->GetMinVisibleItems();
    for (const QString& item : m_items) g.widestText = std::max(g.widestText, m_list->MeasureText(item));
    g.scrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    g.scrollHeight = g.scrollWidth;
    const QRect place = controls::ComputeDropRect(g);
    // Upper limit for dragging the grip: a window opened at 200 by 150 can grow to 300 by 250.
    m_maxSize = QSize(place.width() + 100, place.height() + 100);
    setGeometry(place);
    for (const QString& item : m_items) m_list->AddItem(item);
    // Comes after the items are added, because SetListBox works out the scroll range from the row
    // count.
    m_scrollBar->SetListBox(m_list);
}

void CDropWnd::CloseByCombo() {
    // Set before hide(), because hideEvent runs inside that call and reads the flag.
    m_closedByCombo = true;
    hide();
}

void CDropWnd::resizeEvent(QResizeEvent*) {
    const int sw = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int cx = width();
    const int cy = height();
    // A QRect built from two points includes both, hence the -1 terms. The adjustment leaves one
    // pixel for the frame: at width 200 and sw 16 the list covers x 1 to 182 and the scroll bar
    // 185 to 198.
    m_list->setGeometry(QRect(QPoint(0, 0), QPoint(cx - sw - 1, cy - 1)).adjusted(1, 1, -1, -1));
    m_scrollBar->setGeometry(QRect(QPoint(cx - sw, 0), QPoint(cx - 1, cy - sw - 1)).adjusted(1, 1, -1, -1));
    m_grip = QRect(QPoint(cx - sw, cy - sw), QPoint(cx - 1, cy - 1)).adjusted(1, 1, -1, -1);
    m_scrollBar->UpdatePage();
    update();
}

void CDropWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Shadow));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QStyleOption grip;
    grip.initFrom(this);
    grip.rect = m_grip;
    style()->drawControl(QStyle::CE_SizeGrip, &grip, &p, this);
}

void CDropWnd::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_grip.contains(at)) {
        m_resizing = true;
        // Distance from the cursor to the bottom right corner, added back on each move so the
        // window does not jump to the cursor.
        m_rightBottomDistance = QPoint(width() - at.x(), height() - at.y());
        return;
    }
    // A press outside the window closes it (Qt closes the pop-up and the combo hears of it on hide).
    QWidget::mousePressEvent(event);
}

void CDropWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (!m_resizing) {
        setCursor(m_grip.contains(at) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
        return;
    }
    const int sw = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int w =
        std::clamp(at.x() + m_rightBottomDistance.x(), m_combo->width(), std::max(m_combo->width(), m_maxSize.width()));
    int h = std::min(at.y() + m_rightBottomDistance.y() + 2, m_maxSize.height());
    // Keeps room for the grip: with sw 16, a drag to height 10 gives 17.
    if (at.y() + m_rightBottomDistance.y() < sw) h = sw + 1;
    resize(w, h);
}

void CDropWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (m_resizing && event->button() == Qt::LeftButton) {
        m_resizing = false;
        m_list->update();
    }
}

void CDropWnd::keyPressEvent(QKeyEvent* event) {
    if (!m_combo->HandleKey(event)) QWidget::keyPressEvent(event);
}

void CDropWnd::wheelEvent(QWheelEvent* event) {
    m_combo->HandleWheel(event->angleDelta().y());
    event->accept();
}

void CDropWnd::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Closed by a press outside it or by switching away: the combo closes its list.
    if (!m_closedByCombo) ::PostMessage(platform::ui::HwndOf(m_combo), WM_COMBO_CLOSE_DROP, 0, 0);
    // A further hide then posts no second close message.
    m_closedByCombo = true;
}

/*
 * Shows one cell's picture surface and handles the mouse on it. Video is presented on a child
 * widget that fills the surface and is shown only while the video flag is set; still pictures, the
 * empty-cell artwork and the status text are painted by paintEvent, which first asks the cell for
 * its mode. Input is passed on to the cell, so SetCell has to run before clicks have any effect. A
 * left press arms m_nDragTimer, and a cell drag begins if it runs out before being stopped.
 */
#include "video/grid/PVVideoWnd.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include "common/ShellHelpers.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "controls/ImgBase.h"
#include "foundation/VersionsMgr.h"
#include "platform/ui/RegisteredNames.h"
#include "platform/ui/VideoSurface.h"
#include "services/DragPayloads.h"
#include "video/grid/CellSkinPicture.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/GridMath.h"
#include "video/grid/PVFrameWnd.h"
#include "video/grid/PreviewCommands.h"

namespace {

constexpr int kRestartSize = 64;
// The red and blue bytes swap places between the two forms. The top byte is zero, but
// QColor::fromRgb ignores it, so the colour is still opaque.
constexpr QRgb kSurfaceTextColour = 0x7EBE61;  // COLORREF 0x61BE7E as RGB

}  // namespace

CPVVideoWnd::CPVVideoWnd(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    m_pPicture = new QWidget(this);
    m_pPicture->setObjectName(QStringLiteral("picture"));
    // Clicks over the picture reach this widget, which keeps selection, menu and dragging working
    // on top of video.
    m_pPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pPicture->hide();
    platform::ui::CVideoSurface::Attach(m_pPicture);
    m_pRestart = new CCxButton(this);
    m_pRestart->setObjectName(QStringLiteral("restart"));
    m_pRestart->SetImages(controls::SkinFile(QStringLiteral("video_restart.png")),
                          controls::SkinFile(QStringLiteral("video_restart_over.png")));
    // A starting place only: resizeEvent centres the button.
    m_pRestart->setGeometry(width() - 25, 4, 20, 22);
    m_pEmptyPicture = video::CCellSkinPicture::Get(controls::SkinFile(QStringLiteral("video_bk.jpg")));
    m_pEmptyIcon = video::CCellSkinPicture::Get(controls::SkinFile(QStringLiteral("video_bk_logo.png")));
    m_pRestart->hide();
    connect(m_pRestart, &QAbstractButton::clicked, this, [this] { OnRestart(); });
}

CPVVideoWnd::~CPVVideoWnd() = default;

void CPVVideoWnd::SetText(const QString& text) {
    m_text = text;
    const bool empty = m_pCell != nullptr && m_pCell->IsEmpty();
    m_pRestart->setVisible(empty && !text.isEmpty());
    update();
}

void CPVVideoWnd::SetVideoFlag(bool on) {
    m_bVideo = on;
    m_pPicture->setVisible(on);
    // The picture child covers the whole surface, so the button has to be put back on top of it.
    m_pRestart->raise();
    update();
}

void CPVVideoWnd::ShowRestartButton(bool show) {
    m_pRestart->setVisible(show);
}

bool CPVVideoWnd::IsRestartButtonShown() const {
    // isHidden() reads the button's own state; isVisible() would also be false while a parent is
    // hidden.
    return !m_pRestart->isHidden();
}

void CPVVideoWnd::CentreRestartButton() {
    m_pRestart->setGeometry((width() - kRestartSize) / 2, (height() - kRestartSize) / 2, kRestartSize, kRestartSize);
    m_pRestart->update();
}

void CPVVideoWnd::resizeEvent(QResizeEvent*) {
    m_pPicture->setGeometry(rect());
    CentreRestartButton();
    setMask(controls::RoundRectRegion(rect(), 5, 5));
}

void CPVVideoWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x10, 0x10, 0x10));
    if (m_pCell != nullptr && (m_pCell->GetMode() == kCellPicture || m_pCell->GetMode() == kCellSinglePicture)) {
        m_pCell->DrawPicture(&painter, rect());
        return;
    }
    if (m_pCell != nullptr && !m_pCell->IsEmpty()) return;  // the decoder draws live and polling pictures
    // Reached by an empty cell or with no cell at all; only the former gets the artwork, while
    // both get the text.
    if (m_pCell != nullptr) {
        m_pEmptyPicture->DrawStretch(&painter, RECT{0, 0, width(), height()}, 0);
        // The icon shrinks with the surface: 200 by 100 keeps 64 pixels at (68, 18), 40 by 100
        // gives 40 pixels at (0, 30), and a zero side skips it.
        const int icon = std::min({64, width(), height()});
        if (g_VersionsMgr.TestClientBit(3) != 0 && icon > 0)
            m_pEmptyIcon->DrawStretch(
                &painter,
                RECT{(width() - icon) / 2, (height() - icon) / 2, (width() + icon) / 2, (height() + icon) / 2}, 0);
    }
    if (m_text.isEmpty()) return;
    painter.setFont(g_globalFont.GetNormalFont());
    painter.setPen(QColor::fromRgb(kSurfaceTextColour));
    // Measured with the font just set, so the wrapping widths match the drawn text.
    const QFontMetrics metrics(painter.font());
    const auto lines = video::WrapText(m_text, width(), [&](const QString& s) { return metrics.horizontalAdvance(s); });
    const int h = metrics.height();
    // y is the first line's top: the lines start below the centred restart button.
    int y = video::FirstTextLineY(0, height(), static_cast<int>(lines.size()), h);
    for (const QString& line : lines) {
        painter.drawText(QRect(0, y, width(), h), Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += h;
    }
}

void CPVVideoWnd::mousePressEvent(QMouseEvent* event) {
    if (m_pCell == nullptr) return;
    m_pCell->Select(m_nArea);
    if (event->button() == Qt::LeftButton) {
        if (m_nDragTimer != 0) killTimer(m_nDragTimer);
        m_nDragTimer = startTimer(kDragDelayMs);
    } else if (event->button() == Qt::RightButton) {
        m_pCell->ContextMenu(m_nArea);
    }
}

void CPVVideoWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && m_pCell != nullptr) {
        m_pCell->OnCommand(ID_PV_CAPTURE);
        return;
    }
    if (event->button() == Qt::LeftButton && m_bVideo && m_nDragTimer != 0) {
        killTimer(m_nDragTimer);
        m_nDragTimer = 0;
    }
}

void CPVVideoWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first press of the double click may have left the timer armed; stopping it keeps a drag
    // from starting after the cell is maximised.
    if (m_nDragTimer != 0) {
        killTimer(m_nDragTimer);
        m_nDragTimer = 0;
    }
    if (m_pCell != nullptr && event->button() == Qt::LeftButton) m_pCell->ToggleMaximize(m_nArea);
}

void CPVVideoWnd::keyPressEvent(QKeyEvent* event) {
    // Escape and Enter must not end the dialog that hosts the grid.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CPVVideoWnd::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_nDragTimer) return;
    // Stopped before the drag because QDrag::exec runs its own event loop, in which a live timer
    // would fire again and start a second drag.
    killTimer(m_nDragTimer);
    m_nDragTimer = 0;
    DragCell();
}

void CPVVideoWnd::DragCell() {
    if (m_pCell == nullptr || m_pCell->GetGrid() == nullptr) return;
    const CDlgPaneView* grid = m_pCell->GetGrid();
    // The receiving view area gets the grid id, cell index and pane mode back from these bytes and
    // judges the drop by them.
    const auto bytes = shell::MakeVideoDrag({grid->GetGridId(), m_pCell->GetCellIndex(), grid->GetPaneMode()});
    auto* data = new QMimeData;
    data->setData(platform::ui::ClipboardFormatMime(shell::GetVideoDragFormat()),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    auto* drag = new QDrag(this);
    // The drag takes ownership of the mime data.
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

void CPVVideoWnd::OnRestart() {
    if (m_pCell == nullptr) return;
    // Checked before the button is hidden, so a refused user still has it to press again.
    if (!CheckPrivilegeOrTell(kPrivilegePreview)) return;
    m_pRestart->hide();
    m_pCell->RestartPreview();
    m_pCell->Select(m_nArea);
}

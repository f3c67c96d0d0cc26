/*
 * Paints and runs small notice windows that stack upwards from the bottom right corner of the work
 * area. The constructor measures the text and sizes the window from it; ShowTip then places it,
 * starts the fade-in and sets the one-shot timer that leads to FadeOut and close. A toast enters a
 * shared list when it is built and leaves it when it is destroyed, and ShowTip reads that list to
 * find free room.
 */
#include "tips/PopupTip.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/GlobalFont.h"
#include "frame/FrameLayout.h"

namespace {

QList<CPopupTip*>& Live() {
    static QList<CPopupTip*> tips;
    return tips;
}

// Measuring and painting share these flags; if they differed, lines could break elsewhere than in
// the measured rectangle.
constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignLeft | Qt::AlignTop;

}  // namespace

namespace shell {

ToastGeometry ComputeToastGeometry(const QString& body, const QString& title) {
    ToastGeometry g;
    QString text = body;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Counted after the line breaks are shortened, so a "\r\n" counts as one character.
    const int tabs = ToastTabPadding(static_cast<int>(title.size()), static_cast<int>(text.size()));
    g.body = text + QString(tabs, u'\t');
    // The body is laid out in (8, 20)-(500, 130) and shrunk to its text; its right edge is the body width.
    const QFontMetrics metrics(g_globalFont.GetNormalFont());
    const QRect extent = metrics.boundingRect(QRect(8, 20, 492, 110), kTextFlags, g.body);
    const QFontMetrics bold(g_globalFont.GetBoldFont());
    // The wider of body and title decides: a text 100 wide gives 108, a title 150 wide gives 158,
    // so the width becomes 158 and the whole toast 178.
    const int bodyWidth = std::max(8 + extent.width(), bold.horizontalAdvance(title) + 8);
    const int bodyHeight = std::max(extent.height(), metrics.height());
    g.bodyRect = QRect(8, 20, bodyWidth - 8, bodyHeight);
    g.titleRect = QRect(0, 2, bodyWidth, 16);
    g.closeRect = QRect(bodyWidth + 2, 6, 16, 16);
    g.size = QSize(bodyWidth + 20, bodyHeight + 30);
    return g;
}

}  // namespace shell

CPopupTip::CPopupTip(const QString& body, const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_title(title),
      m_geometry(shell::ComputeToastGeometry(body, title)) {
    setObjectName(QStringLiteral("PopupTip"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(m_geometry.size);
    m_pClose = new CCxButton(this);
    m_pClose->SetImages(controls::SkinFile(QStringLiteral("toast_close.png")),
                        controls::SkinFile(QStringLiteral("toast_close_over.png")));
    m_pClose->setGeometry(m_geometry.closeRect);
    connect(m_pClose, &QAbstractButton::clicked, this, &QWidget::close);
    Live().append(this);
}

CPopupTip::~CPopupTip() {
    Live().removeAll(this);
}

QList<CPopupTip*> CPopupTip::LiveTips() {
    return Live();
}

void CPopupTip::ShowTip() {
    // Above the toasts shown before, in the corner of the work area.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    int bottom = area.bottom() - 4;
    for (CPopupTip* tip : Live()) {
        if (tip != this && tip->isVisible()) bottom = std::min(bottom, tip->geometry().top() - 4);
    }
    // QRect::bottom is the last row inside, hence the + 1: bottom 763 and height 60 put the top at
    // 704, covering rows 704 to 763.
    move(area.right() - width() - 4, bottom - height() + 1);
    // Offscreen renders have no window opacity: the toast just shows.
    m_bFades = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (m_bFades) setWindowOpacity(0.0);
    show();
    m_pFade = new QPropertyAnimation(this, "windowOpacity", this);
    m_pFade->setDuration(kAnimationMs);
    m_pFade->setStartValue(0.0);
    m_pFade->setEndValue(1.0);
    if (m_bFades) m_pFade->start();
    // Counted from the start of the fade-in, so 500 + 5000 ms leave the full show time. With this
    // as context the call is dropped if the toast is destroyed first.
    QTimer::singleShot(kAnimationMs + kShowMs, this, &CPopupTip::FadeOut);
}

void CPopupTip::FadeOut() {
    // A toast held by the mouse stays; the check repeats every 500 ms until the button is
    // released.
    if (m_bDragging) {
        QTimer::singleShot(kAnimationMs, this, &CPopupTip::FadeOut);
        return;
    }
    if (!m_bFades) {
        close();
        return;
    }
    m_pFade->stop();
    // Starting from the present opacity avoids a jump if the fade-in was cut short.
    m_pFade->setStartValue(windowOpacity());
    m_pFade->setEndValue(0.0);
    connect(m_pFade, &QPropertyAnimation::finished, this, &QWidget::close);
    m_pFade->start();
}

void CPopupTip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 255));
    p.setPen(QColor(160, 160, 160));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(g_globalFont.GetBoldFont());
    p.setPen(QColor(255, 0, 0));
    p.drawText(m_geometry.titleRect, Qt::AlignCenter | Qt::TextSingleLine, m_title);
    p.setFont(g_globalFont.GetNormalFont());
    p.setPen(QColor(0x3C, 0x3C, 0x3C));
    p.drawText(m_geometry.bodyRect, kTextFlags, m_geometry.body);
}

void CPopupTip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_bDragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void CPopupTip::mouseMoveEvent(QMouseEvent* event) {
    if (m_bDragging) move(event->globalPosition().toPoint() - m_dragOffset);
}

void CPopupTip::mouseReleaseEvent(QMouseEvent*) {
    m_bDragging = false;
}

/*
 * Draws a track as thin vertical bars over the point index and shows a text beside the mouse. A
 * change of replay position or point count only starts a short one-shot timer; SyncBars then adds
 * or removes bars at the end of the line series, so a burst of changes costs one update. Derived
 * classes supply the bar heights, hover texts and value scale. The points are borrowed, so the
 * list must be emptied before they are freed.
 */
#include "map/track/WndTrackBackInfo.h"

#include <QCategoryAxis>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QMouseEvent>
#include <QValueAxis>

#include <algorithm>

#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "foundation/VersionsMgr.h"
#include "map/track/TrackChartRules.h"

namespace {

constexpr int kBarSyncMs = 40;
// Returning to the foot makes the line to the next bar run along zero instead of slanting from
// head to head.
constexpr int kPointsPerBar = 3;  // foot, head, foot again: one vertical line per point
constexpr int kCaptionGap = 2;

}  // namespace

CWndTrackBackInfo::CWndTrackBackInfo(QWidget* parent)
    : QChartView(new QChart, parent),  // the view owns its chart; one made by the view itself would be left over
      m_chart(chart()),
      m_bars(new QLineSeries),
      m_indexAxis(new QValueAxis),
      m_valueAxis(new QCategoryAxis) {
    setRenderHint(QPainter::Antialiasing, false);
    // Without tracking, move events would come only while a button is pressed, and the hover text
    // with them.
    setMouseTracking(true);
    m_chart->legend()->hide();
    m_chart->setBackgroundRoundness(0);
    m_chart->setBackgroundBrush(ToQColor(kBackgroundColor));
    m_chart->setMargins(QMargins(4, 24, 10, 5));
    m_chart->addSeries(m_bars);
    m_bars->setPen(QPen(ToQColor(kBarColor), 1));
    m_bars->setUseOpenGL(false);

    m_indexAxis->setVisible(false);
    m_indexAxis->setGridLineVisible(false);
    m_indexAxis->setRange(0, 1);
    m_chart->addAxis(m_indexAxis, Qt::AlignBottom);
    // An axis can be attached only after both it and the series were added to the chart.
    m_bars->attachAxis(m_indexAxis);

    m_valueAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_valueAxis->setLinePen(QPen(Qt::black, 1));
    m_valueAxis->setGridLinePen(QPen(ToQColor(kGridColor), 1));
    m_valueAxis->setLabelsFont(g_globalFont.GetNormalFont());
    m_valueAxis->setTruncateLabels(false);
    m_chart->addAxis(m_valueAxis, Qt::AlignLeft);
    m_bars->attachAxis(m_valueAxis);

    m_title = new QGraphicsSimpleTextItem(m_chart);
    m_caption = new QGraphicsSimpleTextItem(m_chart);
    m_hover = new QGraphicsSimpleTextItem(m_chart);
    for (QGraphicsSimpleTextItem* item : {m_title, m_caption, m_hover}) item->setFont(g_globalFont.GetNormalFont());
    m_hover->setZValue(10);
    m_hover->hide();
    // The plot area can also move without a resize, for example when the axis labels get wider.
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { PlaceCaptions(); });

    m_barTimer.setSingleShot(true);
    m_barTimer.setInterval(kBarSyncMs);
    connect(&m_barTimer, &QTimer::timeout, this, [this] { SyncBars(); });
}

CWndTrackBackInfo::~CWndTrackBackInfo() = default;

void CWndTrackBackInfo::SetPointCount(int count) {
    m_nPointCount = std::max(0, count);
    // The axis stays at least 1 wide, so an empty track still has a usable range.
    m_indexAxis->setRange(0, std::max(1, m_nPointCount));
    ScheduleBars();
}

// The index is stored unchecked; SyncBars limits it to the points available.
void CWndTrackBackInfo::SetCurrentIndex(int index) {
    m_nCurrentIndex = index;
    ScheduleBars();
}

// Starts no timer: the new point's bar appears at the next sync, once the position and count reach
// it.
void CWndTrackBackInfo::AddPoint(const _VehicleTrack_S* point) {
    if (point) m_points.push_back(point);
}

void CWndTrackBackInfo::SetPoints(const VehicleTrackList& points) {
    m_points.assign(points.begin(), points.end());
    // The bars on the chart may belong to other points now.
    m_bars->clear();
    // Must be reset together with the series, because SyncBars appends from this number on.
    m_nBarsDrawn = 0;
    ScheduleBars();
}

void CWndTrackBackInfo::Rescale() {
    SetCurrentIndex(0);
}

void CWndTrackBackInfo::ClearPoints() {
    m_nCurrentIndex = 0;
    ClearChartPoints(*this);
}

QString CWndTrackBackInfo::GetPointText(int) const {
    return {};
}

// The bars stay until the next sync, which finds no points and removes them without reading any
// point, so the points may be freed right after this call.
void ClearChartPoints(CWndTrackBackInfo& chart) {
    chart.m_points.clear();
    chart.ScheduleBars();
}

int CWndTrackBackInfo::BarCount() {
    SyncBars();
    return m_nBarsDrawn;
}

double CWndTrackBackInfo::BarHeight(int index) {
    SyncBars();
    if (index < 0 || index >= m_nBarsDrawn) return 0;
    // The head is the middle one of a bar's three series points: bar 2 is read from element 7.
    return m_bars->at(index * kPointsPerBar + 1).y();
}

QString CWndTrackBackInfo::HoverText() const {
    return m_hover->isVisible() ? m_hover->text() : QString();
}

QStringList CWndTrackBackInfo::AxisLabels() const {
    QStringList labels = m_valueAxis->categoriesLabels();
    std::reverse(labels.begin(), labels.end());
    return labels;
}

QString CWndTrackBackInfo::TitleText() const {
    return m_title->text();
}

void CWndTrackBackInfo::SetScale(const QString& title, const QString& caption, double top,
                                 const std::vector<int>& labels) {
    m_title->setText(title);
    m_caption->setText(caption);
    // The loop walks a returned copy of the labels, so removing categories does not disturb it.
    for (const QString& label : m_valueAxis->categoriesLabels()) m_valueAxis->remove(label);
    // Labels stand on their values: the category below the lowest starts a hair
    // under 0 so that 0 is labelled.
    m_valueAxis->setStartValue(-top / 1000);
    // Categories must be appended in rising order, while the labels come from the top down, hence
    // the reverse walk.
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) m_valueAxis->append(QString::number(*it), *it);
    m_valueAxis->setRange(0, top);
    PlaceCaptions();
}

void CWndTrackBackInfo::ScheduleBars() {
    // A running timer is not restarted; otherwise changes arriving faster than 40 ms would put the
    // bars off for as long as they last.
    if (!m_barTimer.isActive()) m_barTimer.start();
}

void CWndTrackBackInfo::SyncBars() {
    // BarCount and BarHeight call this directly, which makes a pending timeout needless.
    m_barTimer.stop();
    // The tightest of three limits wins: position 7, 100 announced points and 5 held give last 4,
    // so 5 bars. An empty list gives -1 and no bars.
    const int last = std::min({m_nCurrentIndex, m_nPointCount - 1, static_cast<int>(m_points.size()) - 1});
    const int wanted = std::max(0, last + 1);
    if (wanted < m_nBarsDrawn) {
        // Going from 5 bars to 3 removes 6 series points from element 9 on.
        m_bars->removePoints(wanted * kPointsPerBar, (m_nBarsDrawn - wanted) * kPointsPerBar);
    } else if (wanted > m_nBarsDrawn) {
        // One replacement lays the series out once; appending a list lays it out again for every point, which
        // stalls for minutes when a replay jumps thousands of points ahead.
        QList<QPointF> points = m_bars->points();
        points.reserve(wanted * kPointsPerBar);
        // Bars already drawn keep their heights, as BarValue is asked only for new ones. If
        // heights change, the bars have to be laid out afresh, as SetPoints does.
        for (int i = m_nBarsDrawn; i < wanted; ++i) {
            const double value = BarValue(*m_points[i]);
            points << QPointF(i, 0) << QPointF(i, value) << QPointF(i, 0);
        }
        m_bars->replace(points);
    }
    m_nBarsDrawn = wanted;
}

void CWndTrackBackInfo::PlaceCaptions() {
    const QRectF plot = m_chart->plotArea();
    const qreal height = m_title->boundingRect().height();
    m_title->setPos(plot.left(), plot.top() - height - kCaptionGap);
    // The second caption begins at the chart's middle and shares the title's line, so the title's
    // height serves both.
    m_caption->setPos(m_chart->size().width() / 2, plot.top() - height - kCaptionGap);
}

void CWndTrackBackInfo::mouseMoveEvent(QMouseEvent* event) {
    m_nMouseX = event->position().toPoint().x();
    m_nMouseY = event->position().toPoint().y();
    m_bMouseIn = true;
    UpdateHover();
    QChartView::mouseMoveEvent(event);
}

void CWndTrackBackInfo::leaveEvent(QEvent* event) {
    m_bMouseIn = false;
    m_hover->hide();
    QChartView::leaveEvent(event);
}

void CWndTrackBackInfo::UpdateHover() {
    const QRectF plot = m_chart->plotArea();
    // plotArea is in chart coordinates, so the widget position goes through the scene into the
    // chart before the two are compared.
    const QPointF mouse = m_chart->mapFromScene(mapToScene(QPoint(m_nMouseX, m_nMouseY)));
    int index = -1;
    // The strict left and right tests also rule out a plot of zero width before the division. The
    // bottom is not tested, so the area below the plot still hits points.
    if (m_bMouseIn && mouse.x() > plot.left() && mouse.x() < plot.right() && mouse.y() > plot.top()) {
        // With 200 points on a 600 pixel plot, 150 pixels from the left gives 50.
        const double f = (mouse.x() - plot.left()) * m_nPointCount / plot.width();
        index = trackchart::HoverIndex(f, m_nPointCount, static_cast<int>(m_points.size()));
    }
    const QString text = index >= 0 ? GetPointText(index) : QString();
    if (text.isEmpty()) {
        m_hover->hide();
        return;
    }
    m_hover->setText(text);
    // Kept inside the chart: the text of a point near the right edge turns to the
    // left of the mouse.
    qreal x = mouse.x();
    // Measured after setText, as the width depends on the new text: at x 650 in a chart 700 wide,
    // an 80 wide text moves to 570.
    if (x + m_hover->boundingRect().width() > m_chart->size().width()) x -= m_hover->boundingRect().width();
    m_hover->setPos(x, mouse.y() - m_hover->boundingRect().height());
    m_hover->show();
}

void CWndTrackBackInfo::resizeEvent(QResizeEvent* event) {
    // The base class resizes the chart first, so PlaceCaptions works with the new size.
    QChartView::resizeEvent(event);
    if (g_VersionsMgr.IsClientBit12()) SetRoundWindowRgn(this);
    PlaceCaptions();
}

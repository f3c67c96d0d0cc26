#pragma once

// The base of the two track charts of the information pane, on Qt Charts: one
// green bar per point of the track over the point index, drawn up to the replay
// position, and the time and value of the point under the mouse. The points are
// lent by the track replay control and stay valid until WM_TRACK_CLEARED, whose
// handler empties the chart first. Bars are appended (and dropped) as the
// replay position moves, at most 25 times a second, never rebuilt per tick. UI
// thread.

#include <QChartView>
#include <QTimer>

#include <vector>

#include "map/track/VehicleTrack.h"
#include "platform/WinTypes.h"

class QCategoryAxis;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QValueAxis;

class CWndTrackBackInfo : public QChartView {
    Q_OBJECT
public:
    static constexpr int kControlId = 300;
    static constexpr COLORREF kBackgroundColor = 0xF2F2F2;
    static constexpr COLORREF kBarColor = 0x008000;
    static constexpr COLORREF kGridColor = 0x7B7B7B;

    explicit CWndTrackBackInfo(QWidget* parent = nullptr);
    ~CWndTrackBackInfo() override;

    // The number of points the index axis is divided into; no repaint.
    void SetPointCount(int count);
    // Bars up to this index (inclusive).
    void SetCurrentIndex(int index);
    void AddPoint(const _VehicleTrack_S* point);
    // Replaces the point list with the given one.
    void SetPoints(const VehicleTrackList& points);

    // A replay starts: scale from the points (where a chart has one), bars back
    // to index 0.
    virtual void Rescale();
    // Index 0, every point dropped.
    virtual void ClearPoints();
    // The hover text of point n: empty here.
    virtual QString GetPointText(int index) const;

    int GetPointCount() const { return m_nPointCount; }
    int GetCurrentIndex() const { return m_nCurrentIndex; }
    size_t PointsHeld() const { return m_points.size(); }
    // The bars on the chart (pending ones appended first) and the value of bar i
    // in axis units.
    int BarCount();
    double BarHeight(int index);
    // The text under the mouse, empty when none is shown.
    QString HoverText() const;
    // The texts of the value axis from its top line down.
    QStringList AxisLabels() const;
    QString TitleText() const;

protected:
    // The height of a point's bar in axis units.
    virtual double BarValue(const _VehicleTrack_S& point) const = 0;
    // Title, second caption (may be empty), the value at the plot top and the
    // labels of the ten grid lines from the first under the top down to 0.
    void SetScale(const QString& title, const QString& caption, double top, const std::vector<int>& labels);
    const std::vector<const _VehicleTrack_S*>& Points() const { return m_points; }

    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend void ClearChartPoints(CWndTrackBackInfo& chart);
    void ScheduleBars();
    void SyncBars();
    void PlaceCaptions();
    void UpdateHover();

    QChart* m_chart;
    QLineSeries* m_bars;
    QValueAxis* m_indexAxis;
    QCategoryAxis* m_valueAxis;
    QGraphicsSimpleTextItem* m_title;
    QGraphicsSimpleTextItem* m_caption;
    QGraphicsSimpleTextItem* m_hover;
    QTimer m_barTimer;

    int m_nPointCount = 0;
    int m_nCurrentIndex = 0;
    int m_nBarsDrawn = 0;  // bars 0 .. m_nBarsDrawn - 1 are on the chart, three
                           // series points each
    int m_nMouseX = 0;
    int m_nMouseY = 0;
    bool m_bMouseIn = false;
    std::vector<const _VehicleTrack_S*> m_points;
};

// Drops the chart's point list and nothing else.
void ClearChartPoints(CWndTrackBackInfo& chart);

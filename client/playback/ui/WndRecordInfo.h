#pragma once

// The results pane's time line (control 300): one day from left to right, one row per channel of the
// searched vehicle, the found recordings as bars (red alarm, green normal). With the left button held a
// vertical cursor follows the mouse and names the channel and time under it; the right button ends that. A
// double click sends WM_TIMELINE_PLAY (second of day, row) to the parent. Geometry and hit tests are
// CRecordTimeLine's; this window paints and routes the mouse. UI thread only.

#include <QPoint>
#include <QString>
#include <QWidget>

#include <vector>

#include "playback/logic/RecordTimeLine.h"

class CWndRecordInfo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 300;

    explicit CWndRecordInfo(QWidget* parent);
    ~CWndRecordInfo() override;

    // Rows become the vehicle's channel count when the vehicle is registered; an unknown id keeps the rows.
    void SetVehicle(int nVehicleId);
    int GetVehicle() const { return m_nVehicleId; }
    void Clear();
    void AddSegment(int nRow, int nBeginSecond, int nEndSecond, int nRecordType);
    void AddSegments(std::vector<int> rows, int nBeginSecond, int nEndSecond, int nRecordType);

    const CRecordTimeLine& TimeLine() const { return m_line; }
    bool IsTracking() const { return m_bTracking; }
    // The label of the cursor last drawn (empty when none).
    const QString& CursorText() const { return m_strCursorText; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString ChannelName(int row) const;
    void PaintGrid(class QPainter& painter) const;
    void PaintCursor(class QPainter& painter);

    CRecordTimeLine m_line;
    int m_nVehicleId = -1;
    bool m_bTracking = false;
    QPoint m_cursor;  // the cursor last drawn; (0, 0) when none
    QPoint m_mouse;   // last seen while tracking
    QString m_strCursorText;
};

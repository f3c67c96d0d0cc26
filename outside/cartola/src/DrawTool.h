#pragma once

// The drawing tools of toolbar items 1 (point), 2 (rectangle), 3 (polygon), 4 (area search), 9 (line) and
// 10 (circle): pointer events in, the finished shape out as the marker callback's kind and three texts
// ("%f" lists of longitudes and latitudes, then "FF0000" or a circle's radius in whole metres).

#include <optional>
#include <vector>

#include <QPointF>
#include <QString>

#include "GpsDatum.h"

namespace cartola {

struct DrawResult {
    int nKind = 0;
    QString first;
    QString second;
    QString third;
};

// Great-circle distance in metres.
double DistanceMetres(LonLat a, LonLat b);
// "%f" texts joined by commas.
QString DegreeList(const std::vector<double>& values);

class CDrawTool {
public:
    static bool IsDrawingItem(int nItem);

    void Begin(int nItem);
    void Cancel();
    bool Active() const { return m_nItem != 0; }
    int Item() const { return m_nItem; }

    void Press(LonLat geo, QPointF screen);
    void Move(LonLat geo);
    // A button release; finishes a point, rectangle, area or circle.
    std::optional<DrawResult> Release(LonLat geo, QPointF screen);
    // Finishes a polygon (three corners at least) or a line (two points at least).
    std::optional<DrawResult> DoubleClick();

    // The points so far and the pointer's position, for the preview.
    const std::vector<LonLat>& Points() const { return m_points; }
    std::optional<LonLat> Pointer() const { return m_pointer; }
    bool Dragging() const { return m_bPressed; }

private:
    DrawResult Finish(int nKind, const std::vector<LonLat>& points, const QString& third);

    int m_nItem = 0;
    std::vector<LonLat> m_points;
    std::optional<LonLat> m_pointer;
    bool m_bPressed = false;
    QPointF m_pressAt;
};

}  // namespace cartola

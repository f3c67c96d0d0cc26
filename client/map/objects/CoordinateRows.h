#pragma once

// The rows of the coordinate list: the vertices of one map object (comma-separated longitude and latitude
// texts walked together) and, for a circle, its radius; and the texts and radius that edited rows give back.

#include <vector>

#include <QString>
#include <QStringList>

namespace mapobjects {

struct CoordinateRow {
    QString label;  // column 0
    QString longitude;
    QString latitude;
    QString radius;  // circles only
    bool operator==(const CoordinateRow&) const = default;
};

// Texts split at commas (empty pieces dropped); rows stop at the end of the shorter list and after the
// first row of a circle. pointLabel is text 82309, circleLabel text 82307.
std::vector<CoordinateRow> BuildCoordinateRows(const QString& longitudes, const QString& latitudes, int type,
                                               int radius, const QString& pointLabel, const QString& circleLabel);

struct CoordinateTexts {
    QString longitudes;
    QString latitudes;
    int radius = 0;
};
// Longitudes and latitudes joined by ","; the radius is the last row's radius cell as an integer (0 when
// empty or not a number).
CoordinateTexts JoinCoordinateRows(const std::vector<CoordinateRow>& rows);

// The pieces of a comma-separated coordinate text, empty pieces dropped.
QStringList SplitCoordinates(const QString& text);

// What the editor's two read-only edits show for an area or line: the first vertex and the last vertex that
// both lists have, each as "longitude,latitude"; both empty when either list is empty.
struct VertexTexts {
    QString first;
    QString last;
};
VertexTexts EndVertexTexts(const QString& longitudes, const QString& latitudes);

}  // namespace mapobjects

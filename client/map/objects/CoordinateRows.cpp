/*
 * Converts between comma-separated coordinate texts and the rows of the coordinate list.
 * SplitCoordinates is the common parser; BuildCoordinateRows and EndVertexTexts pair its two
 * results by index up to the shorter length, and JoinCoordinateRows makes the texts again from
 * edited rows. Coordinates stay text all the way, so no digits are lost and nothing here checks
 * that they are numbers.
 */
#include "map/objects/CoordinateRows.h"

#include <algorithm>

#include "map/objects/MapObjectRecord.h"

namespace mapobjects {

QStringList SplitCoordinates(const QString& text) {
    QStringList pieces = text.split(u',', Qt::SkipEmptyParts);
    for (QString& piece : pieces) piece = piece.trimmed();
    // The split drops only truly empty pieces; one made of blanks becomes empty by the trim and
    // goes here, so "1, ,2" gives 1 and 2.
    pieces.removeAll(QString());
    return pieces;
}

std::vector<CoordinateRow> BuildCoordinateRows(const QString& longitudes, const QString& latitudes, int type,
                                               int radius, const QString& pointLabel, const QString& circleLabel) {
    const QStringList lons = SplitCoordinates(longitudes);
    const QStringList lats = SplitCoordinates(latitudes);
    const bool circle = type == kTypeCircle;
    std::vector<CoordinateRow> rows;
    const qsizetype count = std::min(lons.size(), lats.size());
    for (qsizetype i = 0; i < count; ++i) {
        CoordinateRow row;
        row.label = circle ? circleLabel : QStringLiteral("%1%2").arg(pointLabel).arg(i + 1);
        row.longitude = lons[i];
        row.latitude = lats[i];
        if (circle) row.radius = QString::number(radius);
        rows.push_back(row);
        if (circle) break;
    }
    return rows;
}

CoordinateTexts JoinCoordinateRows(const std::vector<CoordinateRow>& rows) {
    CoordinateTexts out;
    QStringList lons, lats;
    for (const CoordinateRow& row : rows) {
        lons << row.longitude.trimmed();
        lats << row.latitude.trimmed();
        // Each row overwrites the value of the one before: rows with the radii 5 and blank give 0,
        // not 5.
        out.radius = row.radius.trimmed().toInt();
    }
    out.longitudes = lons.join(u',');
    out.latitudes = lats.join(u',');
    return out;
}

VertexTexts EndVertexTexts(const QString& longitudes, const QString& latitudes) {
    const QStringList lons = SplitCoordinates(longitudes);
    const QStringList lats = SplitCoordinates(latitudes);
    const qsizetype count = std::min(lons.size(), lats.size());
    if (count == 0) return {};
    // With three longitudes and two latitudes the last vertex is the second pair; the third
    // longitude has no partner.
    return {lons[0] + u',' + lats[0], lons[count - 1] + u',' + lats[count - 1]};
}

}  // namespace mapobjects

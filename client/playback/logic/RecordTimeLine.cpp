/*
 * Converts between seconds of a day and pixels of a chart, and keeps the recorded segments of each
 * row. Resize derives the geometry from the client rectangle and the row count; the other
 * conversions read that stored geometry. Segments keep their seconds beside their rectangles, so a
 * new size can be applied without loading them again.
 */
#include "playback/logic/RecordTimeLine.h"

#include <algorithm>

// The geometry is left as it is, so Resize must follow for the new count to show. The minimum of 1
// also keeps the division in Resize valid.
void CRecordTimeLine::SetRows(int rows) {
    m_nRows = std::max(rows, 1);
}

void CRecordTimeLine::Resize(const RECT& client) {
    Geometry g;
    g.left = client.left + 1;
    g.top = client.top + 1;
    const int span = client.right - client.left - 1;
    // A client from 0 to 1000 has left 1 and span 999; 999 % 48 is 39, so right is 961 and the
    // width 960, or 20 pixels per half hour.
    g.right = span > 0 ? client.right - span % 48 : g.left;
    g.width = g.right - g.left;
    g.bottom = client.bottom - (client.bottom - client.top) / 16 - 16;
    const int rowsSpan = g.bottom - g.top - 16;
    g.rowHeight = std::max(rowsSpan / m_nRows, 1);
    g.usable = g.width >= 48 && rowsSpan >= 1;
    // Stored before the loop, because SegmentRect reads m_geometry.
    m_geometry = g;
    for (int row = 0; row < kMaxRows; ++row)
        for (RecordSegment& segment : m_segments[row])
            segment.rect = SegmentRect(row, segment.beginSecond, segment.endSecond);
}

void CRecordTimeLine::Clear() {
    for (auto& row : m_segments) row.clear();
}

void CRecordTimeLine::AddSegment(int row, int beginSecond, int endSecond, int recordType) {
    if (row < 0 || row >= kMaxRows) return;
    m_segments[row].push_back({SegmentRect(row, beginSecond, endSecond), beginSecond, endSecond, recordType});
}

void CRecordTimeLine::AddSegments(const std::vector<int>& rows, int beginSecond, int endSecond, int recordType) {
    if (beginSecond >= endSecond) return;
    for (int row : rows) AddSegment(row, beginSecond, endSecond, recordType);
}

int CRecordTimeLine::XOfSecond(int second) const {
    // 64 bits, as 86400 times the width passes the 32-bit range above 24855 pixels.
    const int64_t s = std::clamp(second, 0, kSecondsPerDay);
    return m_geometry.left + static_cast<int>(s * m_geometry.width / kSecondsPerDay);
}

RECT CRecordTimeLine::RowRect(int row) const {
    const Geometry& g = m_geometry;
    return RECT{g.left, g.top + row * g.rowHeight, g.right, g.top + (row + 1) * g.rowHeight};
}

RECT CRecordTimeLine::SegmentRect(int row, int beginSecond, int endSecond) const {
    RECT rect = RowRect(row);
    rect.left = XOfSecond(beginSecond);
    rect.right = XOfSecond(endSecond);
    return rect;
}

std::optional<std::pair<int, int>> CRecordTimeLine::SecondAndRowAt(int x, int y) const {
    const Geometry& g = m_geometry;
    // An unusable chart can have width 0, which would divide by zero below.
    if (!g.usable) return std::nullopt;
    const int64_t second = int64_t{std::clamp(x - g.left, 0, g.width)} * kSecondsPerDay / g.width;
    const int dy = y - g.top;
    // Rounds towards minus infinity so a point above the chart is row -1, not row 0.
    const int row = dy >= 0 ? dy / g.rowHeight : -1 - (-dy - 1) / g.rowHeight;
    // The right edge computes to 86400, which is no second of the day, so it is held at 86399.
    return std::pair{static_cast<int>(std::min<int64_t>(second, kSecondsPerDay - 1)), row};
}

QString CRecordTimeLine::CursorText(int x, int y, const QString& channelName) const {
    const auto at = SecondAndRowAt(x, y);
    if (!at) return {};
    const auto [s, row] = *at;
    const QString time = QString::asprintf("%02d:%02d:%02d", s / 3600, s % 3600 / 60, s % 60);
    if (row >= 0 && row < m_nRows && y >= 2) return channelName + " " + time;
    return time;
}

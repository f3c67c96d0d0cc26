#pragma once

// The time line's logic without its window: one day from left to right, one row per channel from top to
// bottom, the recordings of up to 12 rows as segments whose rectangles follow the window's size, and what a
// point of the chart stands for. Geometry of a client rectangle (L, T, R, B): the chart runs from L + 1 to
// R − ((R − L − 1) mod 48), so its width is whole half hours, and from T + 1 down to B − (B − T) / 16 − 16;
// the 16 pixels below the last row hold the ticks. Rows below 1 count as one row and row heights below one
// pixel as one pixel; a window too small for a half hour or a row draws nothing and ignores clicks.

#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "platform/WinTypes.h"

struct RecordSegment {
    RECT rect;
    int beginSecond = 0;
    int endSecond = 0;
    int recordType = 0;  // 1 alarm, else normal
};

class CRecordTimeLine {
public:
    static constexpr int kMaxRows = 12;
    static constexpr int kSecondsPerDay = 86400;

    struct Geometry {
        int left = 0, top = 0, right = 0, bottom = 0;
        int width = 0;      // multiple of 48
        int rowHeight = 1;  // at least 1
        bool usable = false;
    };

    void SetRows(int rows);
    int GetRows() const { return m_nRows; }
    // Recomputes the chart and every segment's rectangle.
    void Resize(const RECT& client);
    const Geometry& GetGeometry() const { return m_geometry; }

    void Clear();
    // Rows 0-11 keep segments; others are ignored.
    void AddSegment(int row, int beginSecond, int endSecond, int recordType);
    // One segment per row when begin < end.
    void AddSegments(const std::vector<int>& rows, int beginSecond, int endSecond, int recordType);
    const std::vector<RecordSegment>& Segments(int row) const { return m_segments.at(row); }

    int XOfSecond(int second) const;
    // The second and row under a point (row may lie outside the rows); none in an unusable window.
    std::optional<std::pair<int, int>> SecondAndRowAt(int x, int y) const;
    // The cursor label: "<channel name> HH:MM:SS" inside a row and below the chart's top pixel, else the time.
    QString CursorText(int x, int y, const QString& channelName) const;
    RECT RowRect(int row) const;

private:
    RECT SegmentRect(int row, int beginSecond, int endSecond) const;

    int m_nRows = 4;
    Geometry m_geometry;
    std::array<std::vector<RecordSegment>, kMaxRows> m_segments;
};

#pragma once

// The calibration table of one vehicle: points (resistance, oil volume) kept ordered by rising resistance with
// volumes strictly monotonic in one direction, the texts as the operator typed them. UI thread.

#include <QString>

#include <string>
#include <vector>

class COilCalibTable {
public:
    struct Point {
        QString resistance;
        QString volume;
    };

    // Inserts the point where it keeps the table ordered; the index it took, or -1 when it is refused (an
    // empty text, a resistance already present, or a volume that breaks the direction of the table).
    int AddPoint(const QString& resistance, const QString& volume);
    void RemoveAt(int index);
    void Clear() { m_points.clear(); }
    const std::vector<Point>& Points() const { return m_points; }

    // The resistances and the volumes joined by ","; false when either needs more bytes than a record's list
    // field holds whole (a list is never cut inside a number).
    bool Join(std::string& resistances, std::string& volumes) const;

private:
    std::vector<Point> m_points;
};

// Statistics time of a calibration, in seconds: 10 to 60.
bool IsStatisticsTimeValid(int seconds);

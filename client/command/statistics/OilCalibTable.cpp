/*
 * Keeps the calibration points sorted by resistance and checks a new point's volume against its
 * neighbours before inserting it. The texts are stored as typed and turned into numbers just for
 * comparing, so Join writes back what the operator entered.
 */
#include "command/statistics/OilCalibTable.h"

#include <QByteArray>

#include <charconv>

#include "command/statistics/OilCalibRecord.h"
#include "platform/CodePage.h"

namespace {

// The leading number of the text with a '.' for its decimals, whatever the user's locale writes.
double Number(const QString& text) {
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    // from_chars takes no leading plus sign, so it is skipped here.
    if (first != last && *first == '+') ++first;
    double value = 0;
    // The error result is not looked at: text without a leading number leaves value at 0, and
    // anything after the number is ignored, so "12x" counts as 12.
    std::from_chars(first, last, value);
    return value;
}

// The sign of a - b, tested on the single-precision difference as the device's tools do.
int Compare(double a, double b) {
    const auto diff = static_cast<float>(a - b);
    return diff > 0.0F ? 1 : (diff < 0.0F ? -1 : 0);
}

std::string JoinColumn(const std::vector<COilCalibTable::Point>& points, QString COilCalibTable::Point::*column) {
    QString joined;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0) joined += ',';
        joined += points[i].*column;
    }
    return platform::Utf16ToAnsi(joined.toStdU16String());
}

}  // namespace

int COilCalibTable::AddPoint(const QString& resistance, const QString& volume) {
    if (resistance.isEmpty() || volume.isEmpty()) return -1;
    const double r = Number(resistance);
    const double v = Number(volume);
    const int n = static_cast<int>(m_points.size());
    int place = n;
    // A single point has no direction yet, so just the resistance is checked; the second point's
    // volume sets the direction for those that follow.
    if (n == 1) {
        const int c = Compare(r, Number(m_points[0].resistance));
        if (c == 0) return -1;
        place = c < 0 ? 0 : 1;
    } else if (n >= 2) {
        for (int i = 0; i < n; ++i) {
            const int c = Compare(Number(m_points[static_cast<size_t>(i)].resistance), r);
            if (c == 0) return -1;
            // The first point with a higher resistance gives the place; when there is none, place
            // stays n and the point is appended.
            if (c > 0) {
                place = i;
                break;
            }
        }
        auto volumeAt = [this](int i) { return Number(m_points[static_cast<size_t>(i)].volume); };
        const bool rising = Compare(volumeAt(1), volumeAt(0)) >= 0;
        if (rising) {
            // With points (100, 10) and (200, 20), resistance 150 gets place 1, so its volume has
            // to lie between 10 and 20: 15 is taken, 20 and 10 are refused.
            if (place < n && Compare(v, volumeAt(place)) >= 0) return -1;
            if (place > 0 && Compare(v, volumeAt(place - 1)) <= 0) return -1;
        } else if (place < n) {
            if (Compare(v, volumeAt(place)) <= 0) return -1;
            if (place > 0 && Compare(v, volumeAt(place - 1)) > 0) return -1;
        } else if (Compare(v, volumeAt(n - 1)) >= 0) {
            return -1;
        }
    }
    m_points.insert(m_points.begin() + place, Point{resistance, volume});
    return place;
}

void COilCalibTable::RemoveAt(int index) {
    if (index >= 0 && index < static_cast<int>(m_points.size())) m_points.erase(m_points.begin() + index);
}

bool COilCalibTable::Join(std::string& resistances, std::string& volumes) const {
    // Both lists are built in locals and measured in code-page bytes first, so the caller's
    // strings stay unchanged when the answer is false.
    std::string r = JoinColumn(m_points, &Point::resistance);
    std::string v = JoinColumn(m_points, &Point::volume);
    if (r.size() > OilCalibRecord::kMaxListBytes || v.size() > OilCalibRecord::kMaxListBytes) return false;
    resistances = std::move(r);
    volumes = std::move(v);
    return true;
}

bool IsStatisticsTimeValid(int seconds) {
    return seconds >= 10 && seconds <= 60;
}

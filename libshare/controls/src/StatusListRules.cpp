/*
 * Rules for a status list: status words and codes, the order of cells when sorting, and the saved
 * form of column widths. A cell is compared as a number, as a date and time, or as text in the
 * locale's order, depending on the shape of the left cell. CompareStatusCells parses both texts at
 * each call, while CStatusSortCells parses each text once in Add and compares by index, which
 * suits sorting many rows.
 */
#include "controls/StatusListRules.h"

#include <QCollator>

#include <algorithm>
#include <cmath>
#include <limits>

namespace controls {

namespace {

// A word's index is its status code, so the order matters, and the bounds in StatusWord and
// StatusCode must follow the array's length.
const char* const kWords[] = {"Normal", "Online", "Offline", "Warning", "ConfirmedWarning"};

int Sign(double d) {
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

// Blanks as the C library skips them.
int SkipBlanks(const QString& text, int at) {
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r'))) ++at;
    return at;
}

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

// Codes outside 1..4 give "Normal": 3 gives "Warning", 7 gives "Normal". StatusCode answers -1 for
// an unknown word.
QString StatusWord(int code) {
    return QString::fromLatin1(code >= 1 && code <= 4 ? kWords[code] : kWords[0]);
}

int StatusCode(const QString& word) {
    for (int i = 0; i < 5; ++i) {
        if (word == QLatin1String(kWords[i])) return i;
    }
    return -1;
}

// Accepts digits with at most one point and no sign: "12.5" passes, "-3" and "1.2.3" do not. An
// empty text passes and counts as 0 in a comparison.
bool IsNumberText(const QString& text) {
    int points = 0;
    for (QChar c : text) {
        if (c == u'.') {
            if (++points > 1) return false;
        } else if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

// Checks only the shape NN-NN-NN NN:NN:NN, not whether the numbers make a real date or time.
bool IsDateTimeText(const QString& text) {
    if (text.size() != 17) return false;
    for (int i : {0, 1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16}) {
        if (!IsDigit(text[i])) return false;
    }
    return text[2] == u'-' && text[5] == u'-' && text[8] == u' ' && text[11] == u':' && text[14] == u':';
}

// Reads the number a text starts with and ignores the rest: "12.5km" gives 12.5, "3e2x" gives 300
// and "3e" gives 3. No digits, or a value too large for a double, gives 0, so the result is
// finite.
double LeadingNumber(const QString& text) {
    int at = SkipBlanks(text, 0);
    const int start = at;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) ++at;
    int digits = 0;
    while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
    if (at < text.size() && text[at] == u'.') {
        ++at;
        while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
    }
    if (digits == 0) return 0.0;
    // An exponent counts only with at least one digit of its own.
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
        int e = at + 1;
        if (e < text.size() && (text[e] == u'+' || text[e] == u'-')) ++e;
        if (e < text.size() && IsDigit(text[e])) {
            at = e;
            while (at < text.size() && IsDigit(text[at])) ++at;
        }
    }
    bool ok = false;
    const double value = text.mid(start, at - start).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

int LeadingInt(const QString& text) {
    int at = SkipBlanks(text, 0);
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
    long long value = 0;
    while (at < text.size() && IsDigit(text[at])) {
        // The cap stops a long run of digits from overflowing, yet lies above the int range, so
        // the clamp below still yields the limit: "99999999999" gives 2147483647.
        value = std::min<long long>(value * 10 + text[at++].digitValue(), 1LL << 32);
    }
    value = negative ? -value : value;
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

CStatusSortCells::CStatusSortCells(const std::vector<QString>& texts) {
    m_parts.reserve(texts.size());
    m_keys.reserve(texts.size());
    for (const QString& text : texts) Add(text);
}

void CStatusSortCells::Add(const QString& text) {
    Parts parts;
    parts.number = IsNumberText(text);
    parts.dateTime = IsDateTimeText(text);
    parts.empty = text.isEmpty();
    parts.value = LeadingNumber(text);
    // Offsets 0, 3, 6 and so on are the two-digit groups of a date and time. They are read for
    // each text, whatever its shape, because Compare may need them from the right-hand cell.
    for (size_t i = 0; i < parts.fields.size(); ++i) parts.fields[i] = LeadingInt(text.mid(static_cast<int>(i) * 3, 2));
    m_parts.push_back(parts);
    m_keys.push_back(QCollator::defaultSortKey(text));
}

void CStatusSortCells::Clear() {
    m_parts.clear();
    m_keys.clear();
}

// Both indexes count texts in the order they were added and must be in range. Fields are compared
// left to right, and the first difference decides.
int CStatusSortCells::Compare(size_t a, size_t b) const {
    const Parts& pa = m_parts[a];
    const Parts& pb = m_parts[b];
    if (pa.number) return Sign(pa.value - pb.value);
    if (pa.dateTime) {
        for (size_t i = 0; i < pa.fields.size(); ++i)
            if (pa.fields[i] != pb.fields[i]) return pa.fields[i] < pb.fields[i] ? -1 : 1;
        return 0;
    }
    // The locale's comparison takes an empty text by its characters: before any other.
    if (pa.empty || pb.empty) return pa.empty == pb.empty ? 0 : pa.empty ? -1 : 1;
    return Sign(m_keys[a].compare(m_keys[b]));
}

int CompareStatusCells(const QString& ta, const QString& tb) {
    if (IsNumberText(ta)) return Sign(LeadingNumber(ta) - LeadingNumber(tb));
    if (IsDateTimeText(ta)) {
        for (int at : {0, 3, 6, 9, 12, 15}) {
            const int a = LeadingInt(ta.mid(at, 2));
            const int b = LeadingInt(tb.mid(at, 2));
            if (a != b) return a < b ? -1 : 1;
        }
        return 0;
    }
    return Sign(QString::localeAwareCompare(ta, tb));
}

// A newly clicked column starts ascending; clicking the same column again flips the direction.
bool ClickSortsAscending(int clicked, int lastColumn, bool lastAscending) {
    return clicked != lastColumn || !lastAscending;
}

QByteArray StoreColumnWidths(const std::vector<int>& widths) {
    QByteArray record;
    auto put = [&record](int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        // Lowest byte first, whatever the machine's own order. Widths {100, 80} make 12 bytes: the
        // count 2, then 100, then 80, four bytes each.
        for (int shift = 0; shift < 32; shift += 8) record.append(static_cast<char>((u >> shift) & 0xFF));
    };
    put(static_cast<int32_t>(widths.size()));
    for (int w : widths) put(w);
    return record;
}

std::optional<std::vector<int>> LoadColumnWidths(const QByteArray& record, int count) {
    auto get = [&record](qsizetype at) -> std::optional<int32_t> {
        if (at < 0 || at + 4 > record.size()) return std::nullopt;
        uint32_t u = 0;
        // The step through uint8_t keeps a byte of 0x80 or more from spreading its sign over the
        // higher bits.
        for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<uint8_t>(record[at + i])) << (8 * i);
        return static_cast<int32_t>(u);
    };
    const std::optional<int32_t> n = get(0);
    if (!n || *n != count || count < 0) return std::nullopt;
    std::vector<int> widths;
    widths.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The count takes the first four bytes, so width 1 starts at byte 8. Bytes after the last
        // width are ignored.
        const std::optional<int32_t> w = get(4 + 4 * static_cast<qsizetype>(i));
        if (!w) return std::nullopt;
        widths.push_back(*w);
    }
    return widths;
}

}  // namespace controls

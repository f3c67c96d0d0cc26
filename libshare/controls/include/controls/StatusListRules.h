#pragma once

// The rules of the sortable status list, without a window: status words and codes, the comparison of two
// cell texts (number, date-time or plain text, chosen by the first text alone), the direction a header
// click sorts in, and the column-width record of its header.

#include <QByteArray>
#include <QCollatorSortKey>
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "platform/WinTypes.h"

namespace controls {

// "Normal" 0, "Online" 1, "Offline" 2, "Warning" 3, "ConfirmedWarning" 4; any other code gives "Normal".
QString StatusWord(int code);
// The code of a word (exact, case-sensitive); -1 for any other text.
int StatusCode(const QString& word);

// Decimal digits and at most one '.'; the empty text counts.
bool IsNumberText(const QString& text);
// "yy-mm-dd hh:mm:ss": 17 characters, digits, '-' at 2 and 5, a blank at 8, ':' at 11 and 14.
bool IsDateTimeText(const QString& text);
// The value of the leading number of a text (blanks, a sign, digits, a fraction, an exponent), 0 when
// there is none.
double LeadingNumber(const QString& text);
// The leading base-10 integer (blanks and a sign allowed), 0 when there are no digits; saturates at the
// int range.
int LeadingInt(const QString& text);

// -1, 0 or 1 for ta against tb in an ascending sort, by the rule ta calls for: numbers by value, date-times
// field by field (fields of tb past its end count 0), anything else by the locale's comparison. The rules
// need not agree with each other (ta a number, tb not), so callers sort with StableMergeSort.
int CompareStatusCells(const QString& ta, const QString& tb);
// The texts of a column taken apart once for a sort of many rows, each compared as CompareStatusCells compares
// them: a text is read for its number, its date-time fields and its collation key once, not at every comparison
// (the locale's comparison of two texts costs far more than that of their keys).
// The texts may also come one at a time, as rows are made (a fleet's rows over slices of the event loop).
class CStatusSortCells {
public:
    CStatusSortCells() = default;
    explicit CStatusSortCells(const std::vector<QString>& texts);
    void Add(const QString& text);
    void Clear();
    size_t Size() const { return m_parts.size(); }
    // CompareStatusCells(text a, text b).
    int Compare(size_t a, size_t b) const;

private:
    struct Parts {
        bool number = false;
        bool dateTime = false;
        bool empty = false;
        double value = 0;
        std::array<int, 6> fields{};
    };
    std::vector<Parts> m_parts;
    std::vector<QCollatorSortKey> m_keys;
};

// The ascending flag of the sort a click on column clicked makes: ascending unless the click repeats the
// column of an ascending sort.
bool ClickSortsAscending(int clicked, int lastColumn, bool lastAscending);

// The header's width record: n, then n widths, each a 32-bit little-endian signed integer.
QByteArray StoreColumnWidths(const std::vector<int>& widths);
// The widths of a record made for count items; nothing when its n differs or the record is cut short.
std::optional<std::vector<int>> LoadColumnWidths(const QByteArray& record, int count);

}  // namespace controls

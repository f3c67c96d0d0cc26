#pragma once

// The record of a command window: each entry is the local time "YYYY-MM-DD hh:mm:ss", a line break and the
// text; a record of more than 500 lines is cleared whole before the next entry.

#include <QDateTime>
#include <QString>

namespace commandrecord {

constexpr int kMaxLines = 500;

// The record after appending text at the given time; an empty text leaves it as it is.
QString AppendRecord(const QString& record, const QString& text, const QDateTime& now);
// The same at the current local time.
QString AppendRecord(const QString& record, const QString& text);

}  // namespace commandrecord

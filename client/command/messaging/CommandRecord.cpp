/*
 * Builds the new record text from the old one without keeping any state; the caller stores the
 * result.
 */
#include "command/messaging/CommandRecord.h"

namespace commandrecord {

QString AppendRecord(const QString& record, const QString& text, const QDateTime& now) {
    if (text.isEmpty()) return record;
    // Lines as a multi-line edit counts them: line breaks plus one.
    const bool full = !record.isEmpty() && record.count(QLatin1Char('\n')) + 1 > kMaxLines;
    const QString entry = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("\r\n") + text;
    // A record with 499 line breaks has 500 lines and still grows; with 500 breaks it is replaced
    // by the new entry.
    if (full || record.isEmpty()) return entry;
    return record + QStringLiteral("\r\n") + entry;
}

QString AppendRecord(const QString& record, const QString& text) {
    return AppendRecord(record, text, QDateTime::currentDateTime());
}

}  // namespace commandrecord

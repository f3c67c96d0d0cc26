/*
 * Turns a begin or end message of a get or set into two log lines, a time stamp and a sentence put
 * together from looked-up texts. AddLine drops the oldest lines beyond kMaxLines, and Text joins
 * what is left.
 */
#include "LogText808.h"

#include "PageSpec808.h"

namespace jt808 {

CLogText808::CLogText808(TextOf textOf) : m_textOf(std::move(textOf)) {}

void CLogText808::AddLine(const QString& line) {
    m_lines.append(line);
    while (m_lines.size() > kMaxLines) m_lines.removeFirst();
}

void CLogText808::Append(uint32_t message, int navId, int success, const QTime& now) {
    const PageSpec* page = PageOfNav(navId);
    const QString caption = page ? m_textOf(page->captionId) : QString();
    const bool isGet = message == kMsgParamGetBegin || message == kMsgParamGetEnd;
    const bool isEnd = message == kMsgParamSetEnd || message == kMsgParamGetEnd;
    // Tested before the first AddLine, so an unknown message leaves no lone time stamp.
    if (!isGet && message != kMsgParamSetBegin && message != kMsgParamSetEnd) return;
    AddLine(QStringLiteral("[%1:%2:%3]")
                .arg(now.hour(), 2, 10, QLatin1Char('0'))
                .arg(now.minute(), 2, 10, QLatin1Char('0'))
                .arg(now.second(), 2, 10, QLatin1Char('0')));
    // `success` counts for an end message only; a begin line closes with dots instead.
    QString line = (isGet ? m_textOf(kTextGetPrefix) : QString()) + caption + m_textOf(kTextParams);
    if (isEnd)
        line += m_textOf(success != 0 ? kTextSucceeded : kTextFailed);
    else
        line += QStringLiteral("......");
    AddLine(line);
}

QString CLogText808::Text() const {
    QString text;
    for (const QString& line : m_lines) text += line + QStringLiteral("\r\n");
    return text;
}

}  // namespace jt808

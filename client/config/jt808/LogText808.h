#pragma once

// The text of the plug-in's log window: a time-stamp line and one line per begin or end of a get or set on a
// page. Only the last kMaxLines lines are kept, so a window left open for a long session stays small.

#include <QString>
#include <QStringList>
#include <QTime>

#include <cstdint>
#include <functional>

namespace jt808 {

// The messages the main window posts to the log window (wParam navigation id, lParam 1 success / 0 failure).
constexpr uint32_t kMsgParamSetBegin = 0x1400;
constexpr uint32_t kMsgParamSetEnd = 0x1401;
constexpr uint32_t kMsgParamGetBegin = 0x1402;
constexpr uint32_t kMsgParamGetEnd = 0x1403;

constexpr uint32_t kTextGetPrefix = 12152;
constexpr uint32_t kTextParams = 12050;
constexpr uint32_t kTextSucceeded = 15001;
constexpr uint32_t kTextFailed = 15002;

class CLogText808 {
public:
    static constexpr int kMaxLines = 1000;
    using TextOf = std::function<QString(uint32_t id)>;

    explicit CLogText808(TextOf textOf);

    // Appends the lines of one log message; a navigation id outside the pages gives a line without caption.
    void Append(uint32_t message, int navId, int success, const QTime& now);
    // The whole text, each line ended by "\r\n".
    QString Text() const;
    int LineCount() const { return static_cast<int>(m_lines.size()); }

private:
    void AddLine(const QString& line);

    TextOf m_textOf;
    QStringList m_lines;
};

}  // namespace jt808

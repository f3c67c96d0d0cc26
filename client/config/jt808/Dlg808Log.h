#pragma once

// The log window beside the pages: one line pair per begin and end of a get or set. The main window posts
// its messages, so a blocking exchange's begin and end lines appear together once it has returned.

#include "LogText808.h"

#include <QWidget>

class QPlainTextEdit;

class CDlg808Log : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEditId = 1009;

    explicit CDlg808Log(QWidget* parent);

    // Handles kMsgParamSetBegin ... kMsgParamGetEnd (wParam navigation id, lParam 1 success / 0 failure).
    Q_INVOKABLE void OnLogMessage(uint message, int navId, int success);
    QString Text() const;

private:
    jt808::CLogText808 m_log;
    QPlainTextEdit* m_edit;
};

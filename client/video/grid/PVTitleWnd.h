#pragma once

// The title bar of a preview cell: the cell's number on the left and, centred, what it shows, the live
// stream's flow rate and the text of an alarm that opened it, on the colour of the cell's focus and alarm.

#include <QWidget>

class CPVFrameWnd;

// The centred title: the title, " - <rate> KB/S" while live, then " - <alarm text>" with an alarm.
QString ComposeCellTitle(const QString& title, bool live, int flowRateKbps, bool alarm, const QString& alarmText);

class CPVTitleWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 97;

    CPVTitleWnd(CPVFrameWnd* cell, QWidget* parent);

    void SetLeftText(const QString& text);
    void SetCentreText(const QString& text);
    void SetAlarmText(const QString& text);
    // 1 repaints the bar every second (live mode), 0 stops it.
    void SetLiveTimer(int on);
    bool IsLiveTimerOn() const { return m_bLiveTimer; }
    QString GetLeftText() const { return m_leftText; }
    QString GetCentreText() const { return m_titleText; }
    // The centred text as painted now.
    QString ShownTitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QString m_leftText;
    QString m_titleText;
    CPVFrameWnd* m_pCell;
    bool m_bLiveTimer = false;
    int m_nTimerId = 0;
    QString m_alarmText;
};

#pragma once

// The status strip inside the bottom strip (template 378): once a second it repaints the client's running
// time, the number of vehicles with an alarm and the online, lost and total counts with their rates (the
// counts refreshed at most every 15 s), and with client bit 12 a clock. Client bit 0 shows only the
// background. A click opens the state statistics of every vehicle. The fleet counter is refreshed on the timers, a
// slice at a time while it catches up (timer 2), never in a paint. A paint that finds the counts due asks for them,
// and they are taken from the counter's first whole refresh after that: the fleet as the registries hold it then,
// never an answer the counter made before they took another fleet or while it catches up.

#include "common/ShellPane.h"
#include "frame/StatusStripText.h"

class CDlgRealBottom : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 378;
    static constexpr UINT_PTR kTimerRepaint = 1;
    static constexpr UINT_PTR kTimerCatchUp = 2;

    explicit CDlgRealBottom(QWidget* parent);
    ~CDlgRealBottom() override;

    // The texts the next paint draws (tests read them): running time, alarm count, counts.
    struct Texts {
        QString clock;
        QString runningTime;
        QString alarmCount;
        QString counts;
        bool bCounted = false;  // the counts are a count's, not the zeros before the first
    };
    Texts MakeTexts();
    // What the last paint drew (the operator's view); empty before the first.
    const Texts& PaintedTexts() const { return m_painted; }
    const shell::CStatusStripCounter& Counter() const { return m_counter; }

protected:
    void PaintBackground(QPainter& painter) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // One slice of the fleet counter's work; the next is due on timer 2 while it catches up. Once it is through,
    // counts asked for are taken.
    void RefreshCounts();

    shell::CStatusStripCounter m_counter;
    bool m_bTimed = false;       // its timers run (client bit 0 clear when it was made)
    bool m_bCountAsked = false;  // due at a paint, not yet taken from a whole refresh
    Texts m_painted;
};

#pragma once

// The status strip inside the bottom strip (template 378): once a second it repaints the client's running
// time, the number of vehicles with an alarm and the online, lost and total counts with their rates (the
// counts refreshed at most every 15 s), and with client bit 12 a clock. Client bit 0 shows only the
// background. A click opens the state statistics of every vehicle. The fleet counter is refreshed by the one driver
// every strip shares (CFleetCounterDriver), a slice at a time while it catches up, never in a paint; the strip
// repaints after each refresh of the second. A paint that finds the counts due asks for them, and they are taken from
// the counter's first whole refresh after that: the fleet as the registries hold it then, never an answer the
// counter made before they took another fleet or while it catches up.

#include "common/ShellPane.h"
#include "frame/StatusStripText.h"

class CDlgRealBottom : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 378;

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
    // After each refresh of the fleet counter: counts asked for are taken once it is through.
    void OnRefreshed(bool timed, bool through);

    shell::CStatusStripCounter m_counter;
    bool m_bTimed = false;  // it follows the fleet counter (client bit 0 clear when it was made)
    int m_nDriverTicket = 0;
    bool m_bCountAsked = false;  // due at a paint, not yet taken from a whole refresh
    Texts m_painted;
};

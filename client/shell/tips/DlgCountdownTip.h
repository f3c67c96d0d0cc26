#pragma once

// A small popup with a message, a ten-second countdown, OK and Cancel, that acts by itself when the
// countdown runs out (template 160):
//   mode 2: a device asks for talk-back; OK posts WM_OPEN_TALKBACK (the context) to the main window;
//           Cancel and the time-out only close the tip;
//   mode 3: the login was taken away (the parameter is the login code); OK, Cancel and the time-out close
//           the tip and then every window of the process;
//   mode 4: the client was idle too long; OK and the time-out close every window; Cancel keeps the client
//           and counts as input (the touch function).
// The values are set before the tip is shown; the caller runs it modally.

#include <functional>

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class QLabel;

class CDlgCountdownTip : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 160;
    static constexpr int kIdMessage = 1076;
    static constexpr int kIdCountdown = 1077;
    static constexpr UINT_PTR kTimerTick = 4095;
    static constexpr UINT_PTR kTimerTimeout = 255;
    static constexpr int kSeconds = 10;

    explicit CDlgCountdownTip(QWidget* parent = nullptr);
    ~CDlgCountdownTip() override;

    // Modes 3 and 4 restart the countdown at 10 s.
    void SetMode(int nMode);
    void SetParam(int nParam) { m_nParam = nParam; }
    void SetContext(int nContext) { m_nContext = nContext; }
    void SetText1(const QString& text) { m_text1 = text; }
    void SetText2(const QString& text) { m_text2 = text; }
    // Mode 4's Cancel: the user's last input is now.
    void SetTouchInput(std::function<void()> touch) { m_touch = std::move(touch); }

    int GetMode() const { return m_nMode; }
    int RemainingSeconds() const { return m_nRemaining; }
    QString MessageText() const;
    QString CountdownText() const;
    // The language text of a mode-3 message for a login code.
    static uint32_t LoginCodeTextId(int nCode);

    // A timer of the tip fired (the window timers call it; tests call it directly).
    void OnTimer(UINT_PTR id);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void StopTimers();
    void UpdateCountdown();

    int m_nMode = 2;
    int m_nParam = 0;
    int m_nContext = 0;
    int m_nRemaining = kSeconds;
    QString m_text1;
    QString m_text2;
    std::function<void()> m_touch;
    QLabel* m_pMessage = nullptr;
    QLabel* m_pCountdown = nullptr;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pCancel = nullptr;
};

#pragma once

// What the main window asks of the application object. CTarnvikApp implements it; tests give a double.
// Every call comes on the UI thread except GetLastInputTick and ShowTip from the timer manager's idle
// check, which the main window hands to the UI thread first.

#include <QString>

#include "platform/WinTypes.h"

class IKestovaHost {
public:
    virtual ~IKestovaHost() = default;

    // The panes are made; the login dialog may now answer (the application's ready flag).
    virtual void SetMainWndReady() = 0;
    // The login has answered: the login dialog's loop ends.
    virtual void QuitLoginThread() = 0;
    // Runs the countdown tip modally (mode 2 talk-back, 3 login state with the code, 4 idle exit) and
    // returns its result.
    virtual int ShowTip(int nMode, int nParam, int nContext, const QString& text1, const QString& text2) = 0;
    // The user's last input is now.
    virtual void TouchInputTime() = 0;
    // A setting asked for a restart: the program starts again when it ends.
    virtual void RequestRestartOnExit() {}
};

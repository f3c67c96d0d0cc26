#pragma once

// The login's run. The login window once had a user-interface thread of its own; here it runs modally on the
// one UI thread while the main window waits hidden, with the same order of steps: a result other than IDOK
// is a cancel, which the application object passes to the main window.

#include "platform/WinTypes.h"

class CTarnvikApp;

class CMyWinThread {
public:
    // Runs the login window; TRUE as the thread's start did.
    static BOOL InitInstance(CTarnvikApp& app);
};

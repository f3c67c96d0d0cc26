#pragma once

// What drives the program from outside it for its tests and its pictures (the test control, the screenshot
// tour): the program's main hands CTarnvikApp::Main a maker, and the application object calls it at these points
// of its life. The shell knows no more of them than this. UI thread.

#include <memory>

class CTarnvikApp;

class IAppAutomation {
public:
    virtual ~IAppAutomation() = default;
    // The login window is about to run its modal loop.
    virtual void LoginWindowComing() {}
    // The main window has been shown after the login; its event loop runs next.
    virtual void MainWindowShown() {}
    // Start-up to shut-down ended with this exit code: the process's exit code.
    virtual int Finished(int code) { return code; }
    // The application object (QApplication) is about to go.
    virtual void ApplicationEnding() {}
    // The application object has gone; a requested restart follows.
    virtual void ApplicationGone() {}
};

// Makes what the run asks for (its options, its environment) once the application object exists and the
// arguments are read; null for nothing.
using AppAutomationMaker = std::unique_ptr<IAppAutomation> (*)(CTarnvikApp& app);

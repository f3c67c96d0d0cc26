#pragma once

// What tests that make the real main window need beside ShellTestSupport.h.

#include <functional>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "frame/KestovaHost.h"

namespace shelltest {

class RecordingHost : public IKestovaHost {
public:
    void SetMainWndReady() override { calls.push_back("ready"); }
    void QuitLoginThread() override { calls.push_back("quit"); }
    int ShowTip(int nMode, int nParam, int, const QString&, const QString&) override {
        calls.push_back("tip" + std::to_string(nMode) + ":" + std::to_string(nParam));
        return tip ? tip(nMode, nParam) : 1;
    }
    void TouchInputTime() override { calls.push_back("touch"); }
    void RequestRestartOnExit() override { calls.push_back("restart"); }
    std::vector<std::string> calls;
    std::function<int(int nMode, int nParam)> tip;  // the tip's run; none: OK at once
};

}  // namespace shelltest

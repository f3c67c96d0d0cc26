#pragma once

// Calls into windows of other subsystems (settings dialogs, command windows, voice, preview, map tracking,
// ...) by the name of the call ("CKestovaDlg::ShowParamConfig") and its values; the subsystem that owns the
// window installs a receiver under the same name. Every name is listed in HandOverNames.cpp; the builds with
// tests check at start-up that each has its receiver, and scripts/check-handovers.sh that each is called.
// Without a receiver the result is 0. UI thread only.

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shell {

struct HandOverCall {
    std::string target;           // the name of the call
    std::vector<int64_t> values;  // its numeric arguments, in order
    QString text;                 // its text argument, when it has one
};

// The receiver's result is the call's result (for questions such as "is this stream shown").
using HandOverReceiver = std::function<int(const HandOverCall& call)>;

// Runs the receiver of the target; 0 without one. Every call is also given to the observer, when one is set.
int HandOver(const std::string& target, std::vector<int64_t> values = {}, const QString& text = QString());
// Installs (or, with an empty function, removes) the receiver of a target.
void SetHandOverReceiver(const std::string& target, HandOverReceiver receiver);
bool HasHandOverReceiver(const std::string& target);
// Sees every hand-over, before its receiver runs (tests record them; the test control lists them).
void SetHandOverObserver(std::function<void(const HandOverCall& call)> observer);

}  // namespace shell

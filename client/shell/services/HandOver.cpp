/*
 * Passes a call, by its target name, to the function kept under that name in one process-wide map,
 * after showing it to an optional observer.
 */
#include "services/HandOver.h"

#include <map>

namespace shell {

namespace {

// Built at first use, so a receiver can be installed even while other files' statics are
// initialised.
std::map<std::string, HandOverReceiver>& Receivers() {
    static std::map<std::string, HandOverReceiver> receivers;
    return receivers;
}

std::function<void(const HandOverCall&)>& Observer() {
    static std::function<void(const HandOverCall&)> observer;
    return observer;
}

}  // namespace

int HandOver(const std::string& target, std::vector<int64_t> values, const QString& text) {
    const HandOverCall call{target, std::move(values), text};
    if (Observer()) Observer()(call);
    // The receiver runs in place in the map, so it must not remove or replace its own entry
    // meanwhile.
    const auto it = Receivers().find(target);
    return it != Receivers().end() ? it->second(call) : 0;
}

void SetHandOverReceiver(const std::string& target, HandOverReceiver receiver) {
    if (receiver)
        Receivers()[target] = std::move(receiver);
    else
        Receivers().erase(target);
}

bool HasHandOverReceiver(const std::string& target) {
    return Receivers().count(target) != 0;
}

void SetHandOverObserver(std::function<void(const HandOverCall& call)> observer) {
    Observer() = std::move(observer);
}

}  // namespace shell

#pragma once

// The one list of names a hand-over may be made to. The start-up check asks each for its receiver, and
// scripts/check-handovers.sh fails on a listed name that no code calls or receives, and on a call to a name
// that is not listed.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

enum class HandOverState {
    kWired,          // called and received
    kNoReceiverYet,  // called, its window not wired yet: the check leaves it out
    kNoCallerYet,    // received, no route opens it yet: the check leaves it out
};

struct HandOverName {
    std::string_view name;
    HandOverState state;
};

std::span<const HandOverName> HandOverNames();
bool IsHandOverName(std::string_view name);
// The wired names that have no receiver installed now.
std::vector<std::string> HandOverNamesWithoutReceiver();

}  // namespace shell

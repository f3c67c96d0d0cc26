#pragma once

// The one list of names a hand-over may be made to. The start-up check asks each for its receiver, and
// scripts/check-handovers.sh fails on a listed name that no code calls or receives, and on a call to a name
// that is not listed.

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The names that have no receiver installed now.
std::vector<std::string> HandOverNamesWithoutReceiver();

}  // namespace shell

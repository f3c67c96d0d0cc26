#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// Checks done, with a short pause between the checks, until it holds or limit has passed on the clock; whether it
// held. A wait for a state, never for a number of rounds: a fast build makes many rounds in the time a state takes
// to come, a loaded machine few.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace testsupport

#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace testsupport {

// Runs fn on a thread of its own and waits for it at most bound: a call that has not returned by then is taken
// for a deadlock, told on stderr with what, and the test program aborts instead of hanging the test run.
void MustReturn(const std::string& what, const std::function<void()>& fn,
                std::chrono::seconds bound = std::chrono::seconds(30));

}  // namespace testsupport

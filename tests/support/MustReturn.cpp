/*
 * Runs a call on a second thread and learns through a promise, set after the call, that it
 * returned.
 */
#include "MustReturn.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace testsupport {

void MustReturn(const std::string& what, const std::function<void()>& fn, std::chrono::seconds bound) {
    std::promise<void> done;
    std::future<void> returned = done.get_future();
    // Capturing by reference holds because this function is left only after the join or through
    // abort, so done outlives the thread.
    std::thread runner([&] {
        fn();
        done.set_value();
    });
    if (returned.wait_for(bound) != std::future_status::ready) {
        std::fprintf(stderr, "%s did not return within %lld s: deadlock\n", what.c_str(),
                     static_cast<long long>(bound.count()));
        std::fflush(stderr);
        std::abort();  // the runner cannot be joined
    }
    runner.join();
}

}  // namespace testsupport

/*
 * Shares one bounded integer between threads without a lock.
 */
#include "RetryCount.h"

#include <atomic>

namespace linkara {

namespace {
std::atomic<int> g_retryCount{2};
}

int GetRetryCount() {
    return g_retryCount.load();
}

void SetRetryCount(int n) {
    // Clamped before the single store, so no reader sees 0.
    g_retryCount = n <= 0 ? 1 : (n >= 10 ? 10 : n);
}

}  // namespace linkara

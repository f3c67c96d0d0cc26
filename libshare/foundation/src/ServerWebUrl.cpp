/*
 * Returns the server web URL from a settable callback, loaded once so test and call agree.
 */
#include "foundation/ServerWebUrl.h"

#include <atomic>

namespace {
std::atomic<ServerWebUrlSource> g_source{nullptr};
}  // namespace

void SetServerWebUrlSource(ServerWebUrlSource pfn) {
    g_source = pfn;
}

QString GetServerWebUrl() {
    const ServerWebUrlSource pfn = g_source.load();
    return pfn != nullptr ? pfn() : QString();
}

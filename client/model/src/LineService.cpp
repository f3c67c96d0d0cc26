/*
 * Sends each line request to an installed call if there is one, and otherwise to
 * g_PluginHttpEntity. The calls are tested one by one, so a partly filled set mixes both targets.
 * A handle from one target is then passed to the other, so open and the calls that use its handle
 * should be installed together.
 */
#include "model/LineService.h"

#include <utility>

namespace model {

namespace {
LineServiceCalls& InstalledLineServiceCalls() {
    // Built on first use, so it is ready even for calls made during static initialisation.
    static LineServiceCalls calls;
    return calls;
}
}  // namespace

void SetLineServiceCalls(LineServiceCalls calls) {
    InstalledLineServiceCalls() = std::move(calls);
}

int LineServiceOpen(int* handle) {
    const auto& f = InstalledLineServiceCalls().open;
    return f ? f(handle) : g_PluginHttpEntity.OpenLineInfo(handle);
}

int LineServiceClose(int handle) {
    const auto& f = InstalledLineServiceCalls().close;
    return f ? f(handle) : g_PluginHttpEntity.CloseLineInfo(handle);
}

int LineServiceNameLine(int handle, const char* lineName) {
    if (const auto& f = InstalledLineServiceCalls().nameLine) return f(handle, lineName);
    // Bound by the holder but not wrapped by it; 1 when the library lacks it.
    const auto entry = g_PluginHttpEntity.GetLineGPSInfoExEntry();
    return entry ? entry(handle, lineName) : 1;
}

int LineServiceSetStationCallback(int handle, void* user, CPluginHttpEntity::LineGPSInfoCB callback) {
    const auto& f = InstalledLineServiceCalls().setStationCallback;
    return f ? f(handle, user, callback) : g_PluginHttpEntity.SetLineGPSInfoCB(handle, user, callback);
}

int LineServiceSetLineMessageCallback(int handle, void* user, CPluginHttpEntity::GetLineMsgCB callback) {
    const auto& f = InstalledLineServiceCalls().setLineMessageCallback;
    return f ? f(handle, user, callback) : g_PluginHttpEntity.SetGetLineMsgCB(handle, user, callback);
}

}  // namespace model

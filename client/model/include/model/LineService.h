#pragma once

// The bus-line service calls a line makes to load its stations. By default they go through the holder of
// the bus-line HTTP library (g_PluginHttpEntity), so without the library nothing arrives; tests install
// their own service. Callbacks must come before close returns, as the library guarantees.

#include <functional>

#include "foundation/PluginHttpEntity.h"

namespace model {

struct LineServiceCalls {
    std::function<int(int* handle)> open;
    std::function<int(int handle)> close;
    // Names the line (8-bit text) whose stations the handle asks for.
    std::function<int(int handle, const char* lineName)> nameLine;
    std::function<int(int handle, void* user, CPluginHttpEntity::LineGPSInfoCB callback)> setStationCallback;
    std::function<int(int handle, void* user, CPluginHttpEntity::GetLineMsgCB callback)> setLineMessageCallback;
};

// Replaces the calls; empty members use the holder. Call before lines are made (read without a lock).
void SetLineServiceCalls(LineServiceCalls calls);

int LineServiceOpen(int* handle);
int LineServiceClose(int handle);
int LineServiceNameLine(int handle, const char* lineName);
int LineServiceSetStationCallback(int handle, void* user, CPluginHttpEntity::LineGPSInfoCB callback);
int LineServiceSetLineMessageCallback(int handle, void* user, CPluginHttpEntity::GetLineMsgCB callback);

}  // namespace model

#include "config/PluginState.h"

#include <cstring>

namespace config {

namespace {
const char kRootProperty[] = "tunoraPluginRoot";
}

PluginState& State() {
    static PluginState state;
    return state;
}

void ResetState() {
    State() = PluginState{};
}

int CallParam(int type, ParamBuf* request, ParamBuf* reply) {
    reply->nLength = 0;
    std::memset(reply->szParam, 0, sizeof reply->szParam);
    const PluginState& state = State();
    if (state.param == nullptr) return 0;
    const int result = state.param(type, request, reply, state.user);
    // The length comes from the host: never trust it past the record.
    if (reply->nLength < 0) reply->nLength = 0;
    if (reply->nLength > kParamTextBytes) reply->nLength = kParamTextBytes;
    return result;
}

void MarkRoot(QWidget* w) {
    // The address of this library's state tells its roots from another plug-in's.
    w->setProperty(kRootProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&State())));
}

QWidget* RootOf(QWidget* w) {
    const quintptr mine = reinterpret_cast<quintptr>(&State());
    for (; w != nullptr; w = w->parentWidget()) {
        if (w->property(kRootProperty).value<quintptr>() == mine) return w;
    }
    return nullptr;
}

}  // namespace config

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
    reply->length = 0;
    std::memset(reply->text, 0, sizeof reply->text);
    const PluginState& state = State();
    if (state.param == nullptr) return 0;
    const int result = state.param(type, request, reply, state.user);
    // The length comes from the host: never trust it past the record.
    if (reply->length < 0) reply->length = 0;
    if (reply->length > kParamTextBytes) reply->length = kParamTextBytes;
    return result;
}

QByteArray ReplyText(const ParamBuf& reply) {
    const int length = reply.length < 0 ? 0 : (reply.length > kParamTextBytes ? kParamTextBytes : reply.length);
    const void* zero = std::memchr(reply.text, 0, static_cast<size_t>(length));
    const int end = zero != nullptr ? static_cast<int>(static_cast<const char*>(zero) - reply.text) : length;
    return QByteArray(reply.text, end);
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

// What the type-16 plug-in gives the common exports: its window size and its root window.

#include "DlgParam.h"
#include "config/PluginState.h"

namespace config {

const PluginTraits& Traits() {
    static const PluginTraits traits{735, 500, [](QWidget* parent) -> QWidget* { return new CDlgParam(parent); }};
    return traits;
}

}  // namespace config

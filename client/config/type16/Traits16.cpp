// What the type-16 plug-in gives the common exports: its window size and its root window.

#include "config/DlgParam.h"
#include "config/PluginState.h"
#include "foundation/Language.h"

namespace config {

const PluginTraits& Traits() {
    static const PluginTraits traits{
        735,
        500,
        [](QWidget* parent) -> QWidget* { return new CDlgParam(parent); },
        {{0, 1052, LangId(20700)},
         {1, 1006, LangId(20701)},
         {2, 1008, LangId(20702)},
         {3, 1012, LangId(20703)},
         {4, 1054, LangId(20704)},
         {5, 1051, LangId(20705)},
         {6, 1053, LangId(20706)},
         {7, 1055, LangId(20707)}},
    };
    return traits;
}

}  // namespace config

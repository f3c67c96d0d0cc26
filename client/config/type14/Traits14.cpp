// What the type-14 plug-in gives the common code: its window size, root window and navigation; no start-up
// request (the device type has no such text), pages flush with the host's top, the system's dialog colours,
// the page host telling of a page that could not load, and popup colours of its own.

#include "Colors14.h"
#include "config/DlgParam.h"
#include "config/PluginState.h"
#include "foundation/Language.h"

namespace config {

const PluginTraits& Traits() {
    static const PluginTraits traits{
        735,
        600,
        [](QWidget* parent) -> QWidget* {
            InstallPopupColors14();
            return new CDlgParam(parent);
        },
        {{0, 1008, LangId(12066)},
         {1, 1052, LangId(12065)},
         {2, 1012, LangId(12067)},
         {3, 1006, LangId(12082)},
         {4, 1054, LangId(15003)},
         {5, 1051, LangId(12068)}},
        /*startupRequest=*/false,
        /*pageTopOverlap=*/0,
        /*whitePages=*/false,
        /*tipOnFailedLoad=*/true,
    };
    return traits;
}

}  // namespace config

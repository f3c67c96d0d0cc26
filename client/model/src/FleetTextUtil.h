#pragma once

// Shorthands of the text formatters of the fleet model. Ids are written as LangId(n) so that the check of
// the shipped language files finds every id these formatters ask for.

#include <cstdint>

#include <QString>

#include "foundation/Language.h"
#include "model/ModelEnv.h"

namespace model {

// Language text by id; empty when the language file has none.
inline QString T(uint32_t id) {
    return LangText(static_cast<int>(id));
}

}  // namespace model

#pragma once

// Every skin image file the controls ask for by name. The skin painter draws each of them for every skin
// folder, and a test checks that none is missing, so no control ever loses its picture.

#include <QStringList>

namespace controls {

QStringList SkinImageNames();

}  // namespace controls

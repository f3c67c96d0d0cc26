#pragma once

// The program's icon (resource 128 of the about box): a camera lens on the product's blue, drawn in code so that
// no picture has to lie beside the program. UI thread.

#include <QIcon>

QIcon ProgramIcon();

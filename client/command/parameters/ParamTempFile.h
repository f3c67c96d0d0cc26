#pragma once

// A new, empty temporary file with a unique name starting with "tar" in the user's temporary folder, kept
// until its maker removes it; empty when none could be made.

#include <QString>

QString MakeParamTempFile();

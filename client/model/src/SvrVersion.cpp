#include "model/SvrVersion.h"

// The class is complete in its header; the global lives in ModelGlobals.cpp.

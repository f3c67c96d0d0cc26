#pragma once

// The scope guard of CMutexLock is the one of the platform layer, which the network libraries share.
#include "platform/AutoLock.h"

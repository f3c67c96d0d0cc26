#pragma once

// The re-entrant lock of every manager is the one of the platform layer, which the network libraries share.
#include "platform/MutexLock.h"

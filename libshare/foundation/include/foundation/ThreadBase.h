#pragma once

// The worker thread of every manager is the one of the platform layer, which the network libraries share.
#include "platform/ThreadBase.h"

#pragma once

// Not part of the library's interface: the shared library carries its own copy of the network timing table,
// apart from a program's; test programs give that copy shortened intervals through this entry (a null table
// restores the shipped intervals).

#include "netcommon/NetTiming.h"

extern "C" __attribute__((visibility("default"))) void OrvaneLinkaraSetTiming(const netcommon::NetTiming* timing);

#pragma once

#include "netcommon/LogWriter.h"

namespace streamora {

// The library's log writer, named "streamora" before its first line.
netcommon::CLogWriter* MediaLog();

}  // namespace streamora

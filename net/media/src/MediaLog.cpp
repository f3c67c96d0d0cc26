#include "MediaLog.h"

namespace streamora {

netcommon::CLogWriter* MediaLog() {
    // Named at every use: the writer may have been released and created again (unload, tests). Log lines are
    // rare, so the extra lock costs nothing that matters.
    netcommon::CLogWriter* pWriter = netcommon::CLogWriter::GetInstance();
    pWriter->SetModuleName("streamora");
    return pWriter;
}

}  // namespace streamora

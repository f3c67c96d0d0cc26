// Load and unload of the shared library: the log writer is created and named at load; at unload the library
// is ended (a login still running is stopped, and so is a command manager the program left running, since
// its thread must not outlive the library's code) and the writer is freed.

#include "IMngCmdMgr.h"
#include "linkara/linkara.h"
#include "linkara/linkara_timing.h"
#include "netcommon/LogWriter.h"
#include "netcommon/NetSocket.h"

namespace {

__attribute__((constructor)) void LinkaraLoad() {
    netcommon::CLogWriter::GetInstance()->SetModuleName("linkara");
    netcommon::InitWinsock();
}

__attribute__((destructor)) void LinkaraUnload() {
    netcommon::CleanupWinsock();
    LINKARA_UnInitialize();
    // A command manager the program left running stops here: nothing else would end its thread, which would
    // then run on in unmapped code. The instance is never destroyed, so it is still there at this point.
    linkara::CIMngCmdMgr::GetInstance()->StopWork();
    netcommon::CLogWriter::ReleaseInstance();
}

}  // namespace

void OrvaneLinkaraSetTiming(const netcommon::NetTiming* timing) {
    netcommon::SetNetTiming(timing != nullptr ? *timing : netcommon::NetTiming{});
}

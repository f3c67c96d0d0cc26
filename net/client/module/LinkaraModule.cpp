// Load and unload of the shared library: the log writer is created and named at load; at unload the library
// is ended (a login still running is stopped, and so is a command manager the program left running, since
// its thread must not outlive the library's code) and the writer is freed.

#include "linkara/linkara.h"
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
    // A command manager the program left running stops with its static instance, which the library's own
    // static destruction ends before this runs: asking for the instance here would touch a destroyed object.
    netcommon::CLogWriter::ReleaseInstance();
}

}  // namespace

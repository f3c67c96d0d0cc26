/*
 * Does its work in the destructor: the manager goes last, so handles destroyed earlier can still
 * unregister.
 */
#include "LibraryEntry.h"

#include "MediaManager.h"
#include "SnapTimer.h"
#include "netcommon/LogWriter.h"
#include "streamora/streamora.h"

namespace streamora {

CLibraryEntry::~CLibraryEntry() {
    STREAMORA_UnInitialize();
    CSnapTimer::DestroyInstance();
    netcommon::CLogWriter::ReleaseInstance();
    CMediaManager::DestroyInstance();
}

}  // namespace streamora

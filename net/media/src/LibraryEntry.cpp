#include "LibraryEntry.h"

#include "MediaManager.h"
#include "netcommon/LogWriter.h"
#include "streamora/streamora.h"

namespace streamora {

CLibraryEntry::~CLibraryEntry() {
    STREAMORA_UnInitialize();
    netcommon::CLogWriter::ReleaseInstance();
    CMediaManager::DestroyInstance();
}

}  // namespace streamora

// The shell's process-wide objects, built in this order before main and destroyed in reverse.

#include "services/SvrConfig.h"
#include "services/VersionForKEMB.h"
#include "services/VersionForUndefine.h"
#include "services/WinPosStore.h"

CSvrConfig g_SvrConfig;
CWinPosStore g_WinPosStore;
CVersionForKEMB g_VersionForKEMB;
CVersionForUndefine g_VersionForUndefine;

// The foundation's singleton managers. Globals of one translation unit are built in the order written here
// and destroyed in the reverse order: the path manager first (everything else may ask it for folders) and
// last at exit.
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LangMgr.h"
#include "foundation/LayoutMgr.h"
#include "foundation/PathManager.h"
#include "foundation/VersionsMgr.h"

CPathManager g_PathManager;
CLangMgr g_LangMgr;
CVersionsMgr g_VersionsMgr;
CConfigLumivoINI g_ConfigLumivoINI;
CLayoutMgr g_LayoutMgr;

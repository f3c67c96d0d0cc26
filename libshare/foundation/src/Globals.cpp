// The foundation's singleton managers. Globals of one translation unit are built in the order written here
// and destroyed in the reverse order: the path manager first (everything else may ask it for folders) and
// last at exit.
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LangMgr.h"
#include "foundation/LayoutMgr.h"
#include "foundation/LogWriter.h"
#include "foundation/PathManager.h"
#include "foundation/VersionsMgr.h"
#include "platform/Diagnostics.h"

CPathManager g_PathManager;
CLangMgr g_LangMgr;
CVersionsMgr g_VersionsMgr;
CConfigLumivoINI g_ConfigLumivoINI;
CLayoutMgr g_LayoutMgr;

namespace {
// What the platform layer ignores (a settings file too large to read, say) is written to the program's log.
void LogDiagnostic(const std::string& text) {
    if (CLogWriter* pLog = CLogWriter::GetInstance()) pLog->Print(2, "%s", text.c_str());
}
const bool g_diagnosticSinkInstalled = (platform::SetDiagnosticSink(&LogDiagnostic), true);
}  // namespace

#include "MediaLog.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include "netcommon/LogWriter.h"

namespace streamora {

void MediaLog(int nLevel, const char* pszFormat, ...) noexcept {
    char text[10240];  // the writer's own limit of a line
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(text, sizeof text, pszFormat, args);
    va_end(args);
    try {
        // Named at every use: the writer may have been released and created again (unload, tests). Log lines
        // are rare, so the extra lock costs nothing that matters.
        netcommon::CLogWriter* pWriter = netcommon::CLogWriter::GetInstance();
        pWriter->SetModuleName("streamora");
        pWriter->Print(nLevel, "%s", text);
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace streamora

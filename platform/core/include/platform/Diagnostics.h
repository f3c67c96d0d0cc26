#pragma once

// Problems the platform layer meets that no caller hears of through a result, such as a settings file that
// is ignored or a picture that is refused. They go to the sink the program installs (its log writer), else to
// stderr. Safe from any thread.
//
// One sink serves the whole process even though this file is linked statically into several shared objects: it
// lives behind the exported variable OrvaneDiagnosticSink. A shared object that reports lists that name in its
// version script (orvane_shared_library then links this file into it), and the program exports it (by itself
// when it links such a library, else with -Wl,--export-dynamic-symbol=OrvaneDiagnosticSink), so that the
// dynamic linker binds every copy to the same variable. A copy that is not bound reports to stderr.

#include <string>

namespace platform {

using DiagnosticSink = void (*)(const std::string& text);

// nullptr: back to stderr. A sink that itself meets a problem (the log writer reading its settings) sends it
// to stderr rather than into itself.
void SetDiagnosticSink(DiagnosticSink sink);
void ReportDiagnostic(const std::string& text);

}  // namespace platform

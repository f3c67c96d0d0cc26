#pragma once

// Problems the platform layer meets that no caller hears of through a result, such as a settings file that
// is ignored. They go to the sink the program installs (its log writer), else to stderr. Safe from any
// thread. Each shared object that links platform/core statically has its own sink (stderr until set).

#include <string>

namespace platform {

using DiagnosticSink = void (*)(const std::string& text);

// nullptr: back to stderr. A sink that itself meets a problem (the log writer reading its settings) sends it
// to stderr rather than into itself.
void SetDiagnosticSink(DiagnosticSink sink);
void ReportDiagnostic(const std::string& text);

}  // namespace platform

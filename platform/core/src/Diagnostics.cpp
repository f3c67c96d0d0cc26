#include "platform/Diagnostics.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

std::atomic<DiagnosticSink> g_sink{nullptr};
thread_local bool t_inSink = false;

}  // namespace

void SetDiagnosticSink(DiagnosticSink sink) {
    g_sink.store(sink);
}

void ReportDiagnostic(const std::string& text) {
    const DiagnosticSink sink = g_sink.load();
    if (sink == nullptr || t_inSink) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    t_inSink = true;
    sink(text);
    t_inSink = false;
}

}  // namespace platform

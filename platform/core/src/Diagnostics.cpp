#include "platform/Diagnostics.h"

#include <atomic>
#include <cstdio>

// clang's address sanitizer registers every module's copy of an exported global and takes the copies that the
// dynamic linker bound to one variable for a second definition; the slot is a pointer nothing overruns.
#if defined(__clang__)
#define ORVANE_SLOT_NOT_INSTRUMENTED __attribute__((no_sanitize("address")))
#else
#define ORVANE_SLOT_NOT_INSTRUMENTED
#endif

// The process-wide sink; exported so every copy of this file binds to one variable (see the header).
extern "C" {
__attribute__((visibility("default"))) ORVANE_SLOT_NOT_INSTRUMENTED std::atomic<platform::DiagnosticSink>
    OrvaneDiagnosticSink{nullptr};
}

namespace platform {
namespace {
thread_local bool t_inSink = false;
}  // namespace

void SetDiagnosticSink(DiagnosticSink sink) {
    OrvaneDiagnosticSink.store(sink);
}

void ReportDiagnostic(const std::string& text) {
    const DiagnosticSink sink = OrvaneDiagnosticSink.load();
    if (sink == nullptr || t_inSink) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    t_inSink = true;
    sink(text);
    t_inSink = false;
}

}  // namespace platform

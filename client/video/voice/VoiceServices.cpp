#include "video/voice/VoiceServices.h"

namespace {
// Constant-initialised (function addresses only), so the broadcast singleton may still stop through it at exit.
VoiceServices g_services;
}  // namespace

void SetVoiceServices(VoiceServices services) {
    g_services = services;
}

const VoiceServices& GetVoiceServices() {
    return g_services;
}

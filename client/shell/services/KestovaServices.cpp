/*
 * Keeps one process-wide table of service functions, replaced as a whole, and forwards login codes
 * to a window as messages.
 */
#include "services/KestovaServices.h"

#include "common/ShellMessages.h"
#include "platform/WindowHooks.h"

namespace {

KestovaServices& InstalledKestovaServices() {
    static KestovaServices services;
    return services;
}

}  // namespace

void SetKestovaServices(KestovaServices services) {
    InstalledKestovaServices() = std::move(services);
}
const KestovaServices& GetKestovaServices() {
    return InstalledKestovaServices();
}

void PostLoginStateCallback(int nCode, void* pUser) {
    // The cast through uint32_t keeps a negative code from being sign-extended: -1 is passed as
    // 0xFFFFFFFF.
    PostMessage(static_cast<HWND>(pUser), WM_LOGIN_STATE, static_cast<WPARAM>(static_cast<uint32_t>(nCode)), 0);
}

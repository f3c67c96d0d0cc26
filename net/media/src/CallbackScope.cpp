/*
 * A per-thread pointer names the channel whose callback is running; each scope restores the value
 * it replaced, so scopes must end in reverse order.
 */
#include "CallbackScope.h"

namespace streamora {

namespace {
thread_local const CIOChannel* t_pInCallback = nullptr;
}  // namespace

CCallbackScope::CCallbackScope(const CIOChannel* pChannel) : m_pPrevious(t_pInCallback) {
    t_pInCallback = pChannel;
}

CCallbackScope::~CCallbackScope() {
    t_pInCallback = m_pPrevious;
}

const CIOChannel* CCallbackScope::Current() {
    return t_pInCallback;
}

}  // namespace streamora

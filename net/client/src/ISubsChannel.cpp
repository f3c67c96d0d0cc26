/*
 * Ties one subscription handle to one object: the constructor opens it and points it at the
 * login's user server, and the static callback turns each pushed record into a virtual OnData
 * call. A thread-local pointer records whose callback the thread is in, so a close made from
 * inside OnData can be recognised. Such a close only stops the delivery and sets a flag;
 * DataCallback deletes the object once OnData has returned.
 */
#include "ISubsChannel.h"

#include "IDirLogin.h"
#include "subcastra/subcastra.h"

namespace linkara {

namespace {
// The subscription whose callback the current thread is in.
thread_local const CISubsChannel* t_pInCallback = nullptr;
}  // namespace

CISubsChannel::CISubsChannel(int kind) {
    SUBCASTRA_OpenSubscribe(&m_subs, kind);
    CIDirLogin* login = CIDirLogin::GetInstance();
    const std::string address = login->UserServerAddress();
    SUBCASTRA_SetSubsServer(m_subs, address.c_str(), login->UserServerPort());
    SUBCASTRA_SetSubsDataCB(m_subs, this, &CISubsChannel::DataCallback);
}

CISubsChannel::~CISubsChannel() {
    SUBCASTRA_StopWork(m_subs);
    SUBCASTRA_CloseSubscribe(m_subs);
}

int CISubsChannel::StartWork() {
    return SUBCASTRA_StartWork(m_subs);
}

int CISubsChannel::StopWork() {
    return SUBCASTRA_StopWork(m_subs);
}

void CISubsChannel::SetDevices(const void* entries, int count) {
    SUBCASTRA_SetSubsDevice(m_subs, entries, count);
}

bool CISubsChannel::InOwnCallback() const {
    return t_pInCallback == this;
}

void CISubsChannel::CloseAfterCallback() {
    SUBCASTRA_StopWork(m_subs);  // from its own callback: returns at once, and no callback follows this one
    m_bDeleteAfterCallback = true;
}

void CISubsChannel::DataCallback(const void* data, int length, int value, void* user) {
    auto* self = static_cast<CISubsChannel*>(user);
    // Restored afterwards instead of null, so a delivery nested inside another channel's callback
    // leaves the outer channel marked.
    const CISubsChannel* previous = t_pInCallback;
    t_pInCallback = self;
    self->OnData(data, length, value);
    t_pInCallback = previous;
    // This must stay the last statement, because self may no longer exist after it.
    if (self->m_bDeleteAfterCallback) DeleteClosed(self);
}

}  // namespace linkara

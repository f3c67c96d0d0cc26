#include "ISubsChannel.h"

#include "IDirLogin.h"
#include "subcastra/subcastra.h"

namespace linkara {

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

void CISubsChannel::DataCallback(const void* data, int length, int value, void* user) {
    static_cast<CISubsChannel*>(user)->OnData(data, length, value);
}

}  // namespace linkara

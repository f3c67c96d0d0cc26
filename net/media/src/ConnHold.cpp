/*
 * Pairs one AddRef with one Release; the connection must not be null.
 */
#include "ConnHold.h"

#include "NetConn.h"

namespace streamora {

CConnHold::CConnHold(CNetConn* pConn) : m_pConn(pConn) {
    m_pConn->AddRef();
}

CConnHold::~CConnHold() {
    m_pConn->Release();
}

}  // namespace streamora

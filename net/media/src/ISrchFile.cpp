/*
 * Holds what a file search needs whatever its protocol: the target device, the server to ask and
 * the callback for found files. A fixed server, when set, takes the place of the media manager's
 * address, port and session; otherwise these are read from the manager at each call, and come back
 * empty or 0 when there is no manager.
 */
#include "ISrchFile.h"

#include "MediaManager.h"

namespace streamora {

using netcommon::CNetAutoLock;

void CISrchFile::SetTarget(const char* pszDevIdno, int nRequestType) {
    const std::string idno = pszDevIdno != nullptr ? pszDevIdno : "";
    m_devIdno = idno.substr(0, 31);
    m_nRequestType = nRequestType;
}

// A null or empty address removes the fixed server, whatever the port.
void CISrchFile::SetRealServer(const char* pszAddr, int nPort) {
    CNetAutoLock lock(&m_fixedLock);
    const std::string addr = pszAddr != nullptr ? pszAddr : "";
    m_fixedAddr = addr.substr(0, 31);
    m_nFixedPort = static_cast<unsigned short>(nPort);
}

void CISrchFile::SetSearchFileCB(void* pUser, SearchFileCallback pfnCallback) {
    CNetAutoLock lock(&m_searchLock);
    m_pfnFile = pfnCallback;
    m_pFileUser = pUser;
}

void CISrchFile::ReportFile(const SearchFileRecord& record) {
    CNetAutoLock lock(&m_searchLock);
    // The record is only lent for the call, which runs under m_searchLock.
    if (m_pfnFile != nullptr) m_pfnFile(&record, m_pFileUser);
}

bool CISrchFile::HasFixedServer() {
    CNetAutoLock lock(&m_fixedLock);
    return !m_fixedAddr.empty();
}

std::string CISrchFile::ServerAddressOf() {
    {
        CNetAutoLock lock(&m_fixedLock);
        if (!m_fixedAddr.empty()) return m_fixedAddr;
    }
    CMediaManager* pManager = CMediaManager::GetInstance();
    return pManager != nullptr ? pManager->GetDirSvrAddr() : std::string();
}

unsigned short CISrchFile::ServerPortOf() {
    {
        CNetAutoLock lock(&m_fixedLock);
        // The address decides, not the port: a fixed address with port 0 gives 0, not the
        // manager's port.
        if (!m_fixedAddr.empty()) return m_nFixedPort;
    }
    CMediaManager* pManager = CMediaManager::GetInstance();
    return pManager != nullptr ? pManager->GetDirSvrPort() : 0;
}

std::string CISrchFile::SessionOf() {
    // With a fixed server the session text is the cleared one.
    if (HasFixedServer()) return std::string();
    CMediaManager* pManager = CMediaManager::GetInstance();
    return pManager != nullptr ? pManager->GetSession() : std::string();
}

}  // namespace streamora

/*
 * Sends one read with the reader itself as the callback's user pointer, so the reader must exist
 * until its handle is released. The callback hands the message on to the owner window.
 */
#include "command/statistics/DevGet3gInfo.h"

#include "command/statistics/StatisticsMessages.h"
#include "platform/WindowHooks.h"

void CDevGet3gInfo::Read(DevicePtr device, HWND owner) {
    if (!device) return;
    m_pDevice = std::move(device);
    m_hOwner = owner;
    std::string idno = m_pDevice->GetIdno();
    // Longer numbers are cut to 259 bytes.
    if (idno.size() > 259) idno.resize(259);
    LINKARA_MCReadNetFlowStatistics(idno.c_str(), this, &CDevGet3gInfo::OnResult, &m_hCommand);
}

void CDevGet3gInfo::ReleaseHandle() {
    if (!m_hCommand) return;
    LINKARA_MCReleaseHandle(m_hCommand);
    m_hCommand = nullptr;
}

void CDevGet3gInfo::OnResult(CmdResultMsg* msg, void* user) {
    auto* self = static_cast<CDevGet3gInfo*>(user);
    // If posting fails, no window will release the message, so it is released here.
    if (!PostMessage(self->m_hOwner, WM_NETFLOW_READ, reinterpret_cast<WPARAM>(msg), reinterpret_cast<LPARAM>(self)))
        LINKARA_MCReleaseMsg(msg);
}

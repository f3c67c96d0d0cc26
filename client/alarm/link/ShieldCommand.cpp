/*
 * Keeps at most one shield command pending and matches each posted result to it by its handle.
 */
#include "alarm/link/ShieldCommand.h"

namespace alarmlink {

CShieldCommand::~CShieldCommand() {
    Cancel();
}

int CShieldCommand::Send(std::vector<int> types) {
    // An earlier command is given up first, so its late result no longer matches.
    Cancel();
    m_types = std::move(types);
    void* handle = nullptr;
    const int result =
        LINKARA_MCSetUsrAlarmShield(m_types.data(), static_cast<int>(m_types.size()), m_window, m_callback, &handle);
    if (result == 0) m_hCommand = handle;
    return result;
}

void CShieldCommand::Cancel() {
    if (m_hCommand != nullptr) LINKARA_MCReleaseHandle(m_hCommand);
    m_hCommand = nullptr;
}

CShieldCommand::Outcome CShieldCommand::TakeResult(CmdResultMsg* msg) {
    Outcome outcome;
    if (msg == nullptr) return outcome;
    if (m_hCommand != nullptr && msg->pCommand == m_hCommand) {
        outcome.bOurs = true;
        outcome.nResult = msg->nResult;
        // Copied before the next Send replaces m_types.
        outcome.types = m_types;
        Cancel();
    }
    // Released for foreign results too, since the message belongs to the receiver.
    LINKARA_MCReleaseMsg(msg);
    return outcome;
}

}  // namespace alarmlink

/*
 * Keeps the details of the current login behind one mutex. Set and SetAppInfo replace their parts
 * separately, and the getters return copies, so callers hold no reference into guarded state.
 */
#include "model/LoginSvrInfo.h"

#include "model/ModelText.h"

void CLoginSvrInfo::Set(const QString& server, uint16_t port, const QString& loginText, const QString& user,
                        const QString& /*password*/) {
    std::lock_guard lock(m_mutex);
    m_server = server;
    m_port = port;
    m_loginText = loginText;
    m_user = user;
}

QString CLoginSvrInfo::GetServerAddress() const {
    std::lock_guard lock(m_mutex);
    return m_server;
}

uint16_t CLoginSvrInfo::GetPort() const {
    std::lock_guard lock(m_mutex);
    return m_port;
}

QString CLoginSvrInfo::GetUserName() const {
    std::lock_guard lock(m_mutex);
    return m_user;
}

void CLoginSvrInfo::SetAppInfo(const model::SvrAppInfo& info) {
    std::lock_guard lock(m_mutex);
    m_appInfo = info;
    // Stored while the lock is still held, so two overlapping calls cannot leave the flag of one
    // beside the record of the other.
    m_utf8.store(info.IsUtf8(), std::memory_order_release);
}

model::SvrAppInfo CLoginSvrInfo::GetAppInfo() const {
    std::lock_guard lock(m_mutex);
    return m_appInfo;
}

QString CLoginSvrInfo::GetWebUrl() const {
    std::lock_guard lock(m_mutex);
    QString host = model::AnsiText(m_appInfo.Text(model::app::kWebHost, model::app::kWebHostSize));
    if (host.isEmpty()) host = m_server;
    return QStringLiteral("http://%1:%2/").arg(host).arg(m_appInfo.I32(model::app::kWebPort));
}

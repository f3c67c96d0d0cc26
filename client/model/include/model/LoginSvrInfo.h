#pragma once

// The current login (server, port, user) and the server's application information, whose UTF-8 flag tells
// every name getter of the model how to decode server texts.

#include <atomic>
#include <cstdint>
#include <mutex>

#include <QString>

#include "model/ModelRecords.h"

class CLoginSvrInfo {
public:
    CLoginSvrInfo() = default;

    // Stores server, port, login text and user. The password is accepted for the caller's convenience and
    // not kept: nothing in the program reads it back, and a secret is not held in clear.
    void Set(const QString& server, uint16_t port, const QString& loginText, const QString& user,
             const QString& password);
    QString GetServerAddress() const;
    uint16_t GetPort() const;
    QString GetUserName() const;

    // Copies the 328-byte application information in or out.
    void SetAppInfo(const model::SvrAppInfo& info);
    model::SvrAppInfo GetAppInfo() const;
    // The UTF-8 flag (byte 296) of the application information; false until one has been set.
    bool IsUtf8() const { return m_utf8.load(std::memory_order_acquire); }

    // "http://host:port/" of the web server: the host of the application information, or the login's
    // server address when that host is empty.
    QString GetWebUrl() const;

private:
    mutable std::mutex m_mutex;  // guards the members below
    QString m_server;
    uint16_t m_port = 0;
    QString m_loginText;
    QString m_user;
    model::SvrAppInfo m_appInfo;
    std::atomic<bool> m_utf8{false};
};

extern CLoginSvrInfo g_LoginSvrInfo;

/*
 * Carries out one request on a thread of its own and turns the outcome into callback calls.
 * ThreadRoutine enters RequestProcess, which opens a new connection for each try, lets
 * PrepareRequest adjust the request, has SendDownReq do the exchange and passes an accepted reply
 * to SAnalyDownRet. The Deliver methods are where the callbacks get called, and they check for a
 * stop first. The setters and SetBody change fields that the thread reads unlocked, so they must
 * not run while it is working.
 */
#include "IDownRequest.h"

#include <cstring>

#include "IDirLogin.h"
#include "RetryCount.h"
#include "netcommon/NetRequest.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"
#include "netcommon/NetUtil.h"

namespace linkara {

CIDownRequest::CIDownRequest(uint8_t mainType, uint16_t subType)
    : m_mainType(mainType), m_subType(subType), m_maxReplyLength(netcommon::kMaxReplyLength) {}

CIDownRequest::~CIDownRequest() {
    Stop();
}

void CIDownRequest::SetDownCallback(void* user, DownCallback callback) {
    m_downUser = user;
    m_downCallback = callback;
}

void CIDownRequest::SetUserInfoCallback(void* user, UserInfoCallback callback) {
    m_userInfoUser = user;
    m_userInfoCallback = callback;
}

void CIDownRequest::SetUserTransCallback(void* user, UserTransCallback callback) {
    m_userTransUser = user;
    m_userTransCallback = callback;
}

void CIDownRequest::SetBody(const void* data, size_t length) {
    m_body.clear();
    if (data != nullptr && length > 0) {
        const auto* p = static_cast<const uint8_t*>(data);
        m_body.assign(p, p + length);
    }
}

int CIDownRequest::Start() {
    // The thread wrapper answers 1 for success while this class answers 0, so the value is turned
    // round here and in Stop.
    return m_thread.Start(&CIDownRequest::ThreadRoutine, this) == 1 ? 0 : 1;
}

int CIDownRequest::Stop() {
    return m_thread.Stop(INFINITE) == 1 ? 0 : 1;
}

DWORD CIDownRequest::ThreadRoutine(void* self) {
    static_cast<CIDownRequest*>(self)->RequestProcess();
    return 0;
}

int CIDownRequest::SendDownReq(int socket, uint8_t* result, std::vector<uint8_t>* reply) {
    const std::string session = CIDirLogin::GetInstance()->Session();
    netcommon::NetRequest request;
    // The request only points at the session text and at m_body, so both have to stay unchanged
    // until NetRequestTcpOn returns; the local string sees to that for the session.
    request.session = session.c_str();
    request.mainType = m_mainType;
    request.subType = m_subType;
    request.body = m_body.data();
    request.bodyLength = static_cast<uint32_t>(m_body.size());
    // The expected reply is the request's sub type plus one: 49 is answered by 50, 68 by 69.
    request.replySubType = static_cast<uint16_t>(m_subType + 1);
    request.maxReplyLength = m_maxReplyLength;
    const netcommon::NetTiming timing = netcommon::GetNetTiming();
    return netcommon::NetRequestTcpOn(socket, request, result, reply, timing.oneShotTcpSendMs, timing.oneShotTcpReadMs,
                                      m_thread.StopFd());
}

void CIDownRequest::RequestProcess() {
    const int tries = GetRetryCount();
    // This value is reported as it stands when no try gets a result byte from the server, also
    // when the retry count is 0.
    int error = 1;
    bool succeeded = false;
    for (int i = 0; i < tries && !m_thread.IsStopSet() && !succeeded; ++i) {
        CIDirLogin* login = CIDirLogin::GetInstance();
        const std::string address = login->UserServerAddress();
        int socket = netcommon::kNoSocket;
        if (netcommon::ConnectToHost(&socket, address.c_str(), login->UserServerPort(),
                                     netcommon::GetNetTiming().oneShotConnectMs, m_thread.StopFd()) != 0) {
            error = 1;
            continue;
        }
        PrepareRequest();
        uint8_t result = 0;
        std::vector<uint8_t> reply;
        if (SendDownReq(socket, &result, &reply) != 0) {
            error = 1;
        } else if (result == 0) {
            // Result 0 ends the loop whatever SAnalyDownRet makes of the body, so the records are
            // delivered before the closing kind 3 report.
            SAnalyDownRet(reply.data(), reply.size());
            succeeded = true;
        } else {
            // A refusal by the server is tried again like a network failure. The last failed try
            // decides the error: a refusal with 5 followed by a failed connection reports 1.
            error = result;
        }
        netcommon::CloseSocket(socket);
    }
    if (m_thread.IsStopSet()) return;
    if (!succeeded) {
        // The error number is carried in the pointer value itself, so a callback must convert it
        // back to an integer and never dereference it.
        DeliverDown(2, reinterpret_cast<const void*>(static_cast<intptr_t>(error)));
        DeliverUserInfo(2, -1, reinterpret_cast<const void*>(static_cast<intptr_t>(error)));
        DeliverUserTrans(2, nullptr, 0);
    } else if (m_reportSuccess) {
        DeliverDown(3, nullptr);
        DeliverUserInfo(3, -1, nullptr);
        DeliverUserTrans(3, nullptr, 0);
    }
}

void CIDownRequest::DeliverDown(int kind, const void* record, bool anyUser) const {
    if (m_thread.IsStopSet()) return;
    if (m_downCallback != nullptr && (anyUser || m_downUser != nullptr)) m_downCallback(kind, record, m_downUser);
}

void CIDownRequest::DeliverUserInfo(int kind, int part, const void* data) const {
    if (m_thread.IsStopSet()) return;
    if (m_userInfoCallback != nullptr && m_userInfoUser != nullptr)
        m_userInfoCallback(kind, part, data, m_userInfoUser);
}

void CIDownRequest::DeliverUserTrans(int kind, const void* data, int length, bool anyUser) const {
    if (m_thread.IsStopSet()) return;
    if (m_userTransCallback != nullptr && (anyUser || m_userTransUser != nullptr)) {
        m_userTransCallback(kind, data, length, m_userTransUser);
    }
}

}  // namespace linkara

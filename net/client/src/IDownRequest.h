#pragma once

#include <cstdint>
#include <vector>

#include "LinkaraHandle.h"
#include "linkara/linkara.h"
#include "netcommon/ThreadWrapper.h"

namespace linkara {

// The base of every one-shot request handle: the handle's thread connects to the login's user server, sends
// the request (main, sub, body) and reads one reply (reply sub), tries again up to the library's retry count,
// hands the reply to SAnalyDownRet, and reports the end (kind 3) or the failure (kind 2) to every callback pair
// whose callback and user pointer are both set.
//
// The callback pairs and the request data are written by the caller before Start and read by the thread
// without a lock; Stop ends every wait of the thread through its stop event and returns after the thread has
// ended, and no report follows a Stop.
class CIDownRequest : public CLinkaraHandle {
public:
    CIDownRequest(uint8_t mainType, uint16_t subType);
    ~CIDownRequest() override;

    void SetDownCallback(void* user, DownCallback callback);
    void SetUserInfoCallback(void* user, UserInfoCallback callback);
    void SetUserTransCallback(void* user, UserTransCallback callback);
    // The request body, copied.
    void SetBody(const void* data, size_t length);
    // The request body, for setters that change it field by field.
    std::vector<uint8_t>& MutableBody() { return m_body; }

    // 0 started; 1 while the handle holds a thread (also a finished one) or when it cannot start.
    int Start();
    // 0 after stopping the thread; 1 when there was none.
    int Stop();
    // Cuts a reply body into records as a received reply would be (for fuzzing and tests).
    void AnalyseReply(const uint8_t* reply, size_t length) { SAnalyDownRet(reply, length); }

protected:
    void Shutdown() override { Stop(); }
    netcommon::CThreadWrapper* Worker() override { return &m_thread; }
    // Called on the thread before every try: a class whose request depends on state learnt later (the server
    // version) sets m_mainType, m_subType and m_body here.
    virtual void PrepareRequest() {}
    // Sends the request on the connected socket and reads the reply: 0 exchanged, non-zero failed.
    virtual int SendDownReq(int socket, uint8_t* result, std::vector<uint8_t>* reply);
    // Cuts the reply into records and delivers them.
    virtual void SAnalyDownRet(const uint8_t* reply, size_t length) = 0;

    // Delivers to the down callback: when it and (unless anyUser) its user pointer are set, and no Stop came
    // (also from inside an earlier callback).
    void DeliverDown(int kind, const void* record, bool anyUser = false) const;
    void DeliverUserInfo(int kind, int part, const void* data) const;
    void DeliverUserTrans(int kind, const void* data, int length, bool anyUser = false) const;

    uint8_t m_mainType;
    uint16_t m_subType;
    std::vector<uint8_t> m_body;
    bool m_reportSuccess = true;  // 0 for the user-transparent request, which reports through its data
    uint32_t m_maxReplyLength;    // the most total length a reply may announce

private:
    static DWORD ThreadRoutine(void* self);
    void RequestProcess();

    DownCallback m_downCallback = nullptr;
    void* m_downUser = nullptr;
    UserInfoCallback m_userInfoCallback = nullptr;
    void* m_userInfoUser = nullptr;
    UserTransCallback m_userTransCallback = nullptr;
    void* m_userTransUser = nullptr;
    netcommon::CThreadWrapper m_thread;
};

}  // namespace linkara

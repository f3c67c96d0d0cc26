/*
 * Stands in for the messaging library in tests: constructing the fake installs a call table whose
 * functions write each send and release into the fake and answer with its return code. The
 * functions capture nothing and reach the fake through one global pointer, so only one may live at
 * a time. No result arrives by itself; a test builds one with MakeResult and hands it, with the
 * user word of a recorded request, to the code under test. Destroying the fake puts a default
 * table back.
 */
#pragma once

// A messaging call table that records every request (device IDNO, text or bytes, user word) and every
// release, and answers with a set return code; installed for one test, restored to the library's afterwards.
// Header-only: the test program globs its sources.

#include <cstdint>
#include <string>
#include <vector>

#include "command/messaging/MessagingCalls.h"

struct FakeMessagingLibrary {
    struct Request {
        std::string call;  // "text", "textEx", "textMoreEx", "sms", "smsEx", "port", "dispatch"
        std::string idno;
        std::string phone;
        std::string bytes;
        // Stays null for the two SMS calls, which take no user word and no callback.
        void* user = nullptr;
    };

    FakeMessagingLibrary();
    ~FakeMessagingLibrary();

    static FakeMessagingLibrary& Current();

    // A result message as the library would deliver it (words: IDNO, text), owned until released.
    CmdResultMsg* MakeResult(int result, const char* idno = nullptr, const char* text = nullptr,
                             const void* record = nullptr);

    std::vector<Request> requests;
    std::vector<CmdResultMsg*> releasedMsgs;
    std::vector<void*> releasedHandles;
    // Read at each send, so a test can change it between two sends; anything but 0 also withholds
    // the handle.
    int returnCode = 0;
    int nextHandle = 1;
    std::vector<CmdResultMsg> made;  // reserved so MakeResult's pointers stay valid
};

namespace fakemessaging {

// Set by the constructor and null again after the destructor; the functions below use it without a
// check.
inline FakeMessagingLibrary* g_current = nullptr;

// The request is stored before the answer is given, so refused sends are recorded too. The strings
// are copied and the caller's buffers may go afterwards; idno and phone must not be null.
inline int Record(const char* call, const char* idno, const std::string& bytes, void* user, const char* phone = "") {
    g_current->requests.push_back({call, idno, phone, bytes, user});
    return g_current->returnCode;
}

// Gives distinct non-null values, 0x1001 first and then 0x1002, which are only compared or counted
// and must never be dereferenced.
inline void* NextHandle() {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 + g_current->nextHandle++));
}

}  // namespace fakemessaging

using fakemessaging::g_current;
using fakemessaging::NextHandle;
using fakemessaging::Record;

inline FakeMessagingLibrary::FakeMessagingLibrary() {
    g_current = this;
    // Room for 64 results: a 65th MakeResult could move the vector and leave earlier message
    // pointers dangling.
    made.reserve(64);
    MessagingCalls calls;
    calls.sendText = [](const char* idno, const char* text, void* user, CmdResultCallback) {
        return Record("text", idno, text, user);
    };
    calls.sendTextEx = [](const char* idno, const char* text, void* user, CmdResultCallback) {
        return Record("textEx", idno, text, user);
    };
    calls.sendTextMoreEx = [](const char* idno, const char* text, void* user, CmdResultCallback) {
        return Record("textMoreEx", idno, text, user);
    };
    calls.sendSms = [](const char* idno, int, const char* phone, const char* text) {
        return Record("sms", idno, text, nullptr, phone);
    };
    calls.sendSmsEx = [](const char* idno, int, const char* phone, const char* text) {
        return Record("smsEx", idno, text, nullptr, phone);
    };
    calls.transparentPortData = [](const char* idno, int, const void* data, int length, void* user, CmdResultCallback,
                                   void** handle) {
        // The length is given explicitly, so zero bytes inside the data are kept.
        const int code = Record("port", idno, std::string(static_cast<const char*>(data), length), user);
        if (code == 0 && handle) *handle = NextHandle();
        return code;
    };
    calls.sendDispatch = [](const char* idno, const void* record, void* user, CmdResultCallback, void** handle) {
        // Copies exactly 308 bytes, so the caller's record must be at least that long.
        const int code = Record("dispatch", idno, std::string(static_cast<const char*>(record), 308), user);
        if (code == 0 && handle) *handle = NextHandle();
        return code;
    };
    // Only notes the pointer. The message stays in made, so a test can still compare it, and a
    // double release shows as two entries.
    calls.releaseMsg = [](CmdResultMsg* msg) {
        g_current->releasedMsgs.push_back(msg);
        return 0;
    };
    calls.releaseHandle = [](void* handle) {
        g_current->releasedHandles.push_back(handle);
        return 0;
    };
    SetMessagingCalls(calls);
}

// The default table goes in before the pointer is cleared, since the recording functions would
// dereference null.
inline FakeMessagingLibrary::~FakeMessagingLibrary() {
    SetMessagingCalls(MessagingCalls{});
    g_current = nullptr;
}

inline FakeMessagingLibrary& FakeMessagingLibrary::Current() {
    return *g_current;
}

// A record takes word 0 and leaves word 1 zero; idno and text are then ignored. The message holds
// bare pointers, so whatever is passed in must outlive its use.
inline CmdResultMsg* FakeMessagingLibrary::MakeResult(int result, const char* idno, const char* text,
                                                      const void* record) {
    CmdResultMsg msg{};
    msg.nResult = result;
    if (record != nullptr) {
        msg.nWord[0] = reinterpret_cast<intptr_t>(record);
    } else {
        msg.nWord[0] = reinterpret_cast<intptr_t>(idno);
        msg.nWord[1] = reinterpret_cast<intptr_t>(text);
    }
    made.push_back(msg);
    return &made.back();
}

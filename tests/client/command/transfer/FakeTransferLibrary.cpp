/*
 * Stands in for the transfer library by installing a table of functions that log each open, start,
 * stop and close as a text line and hand out dummy handles. The functions reach the living object
 * through a file-wide pointer, so the table works only while that object exists, and one object at
 * a time. Setting a message callback stores it per family; Send later fires the stored one, which
 * is how a test plays the library's progress and results.
 */
#include "FakeTransferLibrary.h"

#include <cstdio>
#include <thread>

#include "command/transfer/TransferCalls.h"

namespace {

CFakeTransferLibrary* g_current = nullptr;

CFakeTransferLibrary& F() {
    return *CFakeTransferLibrary::Current();
}

// The lambdas capture nothing and look the object up at each call, so a test can change a public
// field such as refuseDeviceOpens midway and the next call obeys it.
TransferCalls FakeCalls() {
    using L = CFakeTransferLibrary;
    TransferCalls calls;
    calls.ulOpenDevParamFile = [](void** h, const char* path) {
        F().Record(std::string("ulOpenParam ") + path);
        *h = F().HandleOf(L::kUpload);
        return 0;
    };
    calls.ulOpenDevUpgradeFile = [](void** h, const UpgradeFileInfo*, const char* path) {
        F().Record(std::string("ulOpenUpgrade ") + path);
        *h = F().HandleOf(L::kUpload);
        return 0;
    };
    calls.ulOpenFile2SvrMD5 = [](void** h, const char* path, int value) {
        F().Record(std::string("ulOpenMd5 ") + path + " " + std::to_string(value));
        *h = F().HandleOf(L::kUpload);
        return 0;
    };
    calls.ulSetUploadMsgCB = [](void*, void* user, TransMsgCallback pfn) {
        F().Bind(L::kUpload, user, pfn);
        return 0;
    };
    calls.ulStartUpload = [](void*) {
        F().Record("ulStart");
        return F().uploadStartResult;
    };
    calls.ulStopUpload = [](void*) {
        F().Record("ulStop");
        return 0;
    };
    calls.ulCloseUpload = [](void*) {
        F().Record("ulClose");
        return 0;
    };
    // The caller's name buffer must hold 260 bytes. With the default fields, a later device
    // upgrade of D1 is logged as "duOpenUpgrade D1 7 cfg_7.bin", which shows that the upload's
    // answer was passed on.
    calls.ulGetDestFileName = [](void*, int* number, char* name) {
        *number = F().serverNumber;
        std::snprintf(name, 260, "%s", F().serverName.c_str());
        return 0;
    };
    calls.duOpenDevUpgrade = [](void** h, const char* dev, const UpgradeFileInfo*, int number, const char* name) {
        F().Record("duOpenUpgrade " + std::string(dev) + " " + std::to_string(number) + " " + name);
        // Equal addresses for successive opens mean the run asked from the same stack depth, in a
        // loop; recursion would shift them.
        F().deviceOpenFrames.push_back(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
        *h = F().refuseDeviceOpens ? nullptr : F().HandleOf(L::kUpgrade);
        // A refusal still returns 0; only the null handle tells the caller.
        return 0;
    };
    calls.duSetDevUpMsgCB = [](void*, void* user, TransMsgCallback pfn) {
        F().Bind(L::kUpgrade, user, pfn);
        return 0;
    };
    calls.duStartDevUpgrade = [](void*) {
        F().Record("duStartUpgrade");
        return 1;
    };
    calls.duStopDevUpgrade = [](void*) {
        F().Record("duStopUpgrade");
        return 1;
    };
    calls.duCloseDevUpgrade = [](void*) {
        F().Record("duCloseUpgrade");
        return 0;
    };
    calls.duOpenDevUploadFile = [](void** h, const char* dev, int kind, const char* text, int number,
                                   const char* name) {
        F().Record("duOpen " + std::string(dev) + " " + std::to_string(kind) + " " + text + " " +
                   std::to_string(number) + " " + name);
        F().deviceOpenFrames.push_back(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
        *h = F().refuseDeviceOpens ? nullptr : F().HandleOf(L::kDelivery);
        return 0;
    };
    calls.duSetDevUploadFileMsgCB = [](void*, void* user, TransMsgCallback pfn) {
        F().Bind(L::kDelivery, user, pfn);
        return 0;
    };
    calls.duStartDevUploadFile = [](void*) {
        F().Record("duStart");
        return 1;
    };
    calls.duStopDevUploadFile = [](void*) {
        F().Record("duStop");
        return 1;
    };
    calls.duCloseDevUploadFile = [](void*) {
        F().Record("duClose");
        return 0;
    };
    return calls;
}

}  // namespace

CFakeTransferLibrary::CFakeTransferLibrary() {
    g_current = this;
    SetTransferCalls(FakeCalls());
}

CFakeTransferLibrary::~CFakeTransferLibrary() {
    // The default table goes back before the pointer is cleared, so no installed function can
    // dereference null.
    SetTransferCalls(TransferCalls());
    g_current = nullptr;
}

CFakeTransferLibrary* CFakeTransferLibrary::Current() {
    return g_current;
}

void CFakeTransferLibrary::Record(const std::string& call) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.push_back(call);
}

void CFakeTransferLibrary::Bind(Family family, void* user, TransMsgCallback callback) {
    m_users[family] = user;
    m_callbacks[family] = callback;
}

// A callback must have been bound for the family first. The join means it has returned by the time
// Send does, but work it queued to the test's thread still needs the event loop to run.
void CFakeTransferLibrary::Send(Family family, int code, int value) {
    TransMsgCallback callback = m_callbacks[family];
    void* user = m_users[family];
    std::thread([=] { callback(code, value, user); }).join();
}

std::vector<std::string> CFakeTransferLibrary::Calls() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_calls;
}

// Matches at position 0 only, by plain text: "duOpen" also finds "duOpenUpgrade" lines, while
// "duOpen " with the space finds deliveries alone.
std::vector<std::string> CFakeTransferLibrary::Calls(const std::string& prefix) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> out;
    for (const std::string& call : m_calls)
        if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
}

void CFakeTransferLibrary::ClearCalls() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.clear();
}

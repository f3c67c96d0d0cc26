#pragma once

// A double of the library's transfer calls for the transfer tests: every call recorded as a line, one handle
// per family (upload, device upgrade, device delivery) whose message callback the test fires from a thread of
// its own, as the library does. Installed for the object's life.

#include <QString>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "linkara/linkara.h"

class CFakeTransferLibrary {
public:
    enum Family { kUpload, kUpgrade, kDelivery, kFamilies };

    CFakeTransferLibrary();
    ~CFakeTransferLibrary();
    CFakeTransferLibrary(const CFakeTransferLibrary&) = delete;
    CFakeTransferLibrary& operator=(const CFakeTransferLibrary&) = delete;

    // Sends a notice of the family's open transfer from another thread.
    void Send(Family family, int code, int value);
    std::vector<std::string> Calls();
    // Only the calls that start with prefix.
    std::vector<std::string> Calls(const std::string& prefix);
    void ClearCalls();

    int uploadStartResult = 0;       // what ulStartUpload answers
    bool refuseDeviceOpens = false;  // the device upgrade and delivery opens give no handle
    // The frame address of each device upgrade or delivery open: how deep in the stack the run asked.
    std::vector<uintptr_t> deviceOpenFrames;
    int serverNumber = 7;
    std::string serverName = "cfg_7.bin";

    // For the call table's functions.
    static CFakeTransferLibrary* Current();
    void Record(const std::string& call);
    void Bind(Family family, void* user, TransMsgCallback callback);
    void* HandleOf(Family family) { return &m_handles[family]; }

private:
    std::mutex m_lock;  // guards m_calls
    std::vector<std::string> m_calls;
    int m_handles[kFamilies] = {};
    void* m_users[kFamilies] = {};
    TransMsgCallback m_callbacks[kFamilies] = {};
};

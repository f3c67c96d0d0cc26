#pragma once

#include "linkara/linkara.h"
#include "netcommon/NetLock.h"

namespace linkara {

// Forwards the server's push that the device list changed to the registered callback.
class CDevChangeNotifier {
public:
    static CDevChangeNotifier* GetInstance();  // created on first use
    static void ReleaseInstance();

    void Register(void* user, DeviceChangeCallback callback);
    // Calls the callback (when set) with the code, under the notifier's lock.
    void Notify(int code);

    virtual ~CDevChangeNotifier() = default;

private:
    CDevChangeNotifier() = default;

    netcommon::CNetLock m_lock;  // guards the pair below and is held during the call
    DeviceChangeCallback m_callback = nullptr;
    void* m_user = nullptr;
};

}  // namespace linkara

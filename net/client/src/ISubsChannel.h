#pragma once

#include "LinkaraHandle.h"

namespace linkara {

// The base of the alarm and running-data subscriptions: one subscription of the subscription client, opened
// for a kind at the login's user server, whose pushed records come to OnData on the client's thread. Closed from
// inside its own callback, it ends the delivery and is deleted when the callback has returned, as a handle with a
// worker is.
class CISubsChannel : public CLinkaraHandle {
public:
    explicit CISubsChannel(int kind);
    ~CISubsChannel() override;  // stops the delivery and closes the subscription

    int StartWork();
    int StopWork();
    // Hands one pushed record to the channel as the subscription client does (for fuzzing and tests).
    void Deliver(const void* record, int length, int value) { OnData(record, length, value); }

protected:
    void Shutdown() override { StopWork(); }
    bool InOwnCallback() const override;
    void CloseAfterCallback() override;
    virtual void OnData(const void* record, int length, int value) = 0;
    // Replaces the subscribed devices (36-byte entries); (null, 0) clears them.
    void SetDevices(const void* entries, int count);

private:
    static void DataCallback(const void* data, int length, int value, void* user);

    void* m_subs = nullptr;
    bool m_bDeleteAfterCallback = false;  // the client's thread's own
};

}  // namespace linkara

#pragma once

// Tells the server that a vehicle is in service (state 0) or under repair (state 1): a user-transparent
// request (6/68) whose body is the text "@#,1,<state>,<device id>" in 100 zero-filled bytes. Its end is posted to
// the notify window: wParam 0 when the server answered, 1 when the request failed (also the library's own
// time-out); the answer's content is not read. Runs inside CDlgDoDevStatus (kind = state, context = device id).

#include <array>
#include <cstdint>

#include "controls/DevOperationJob.h"

class CDevServiceStateReq : public CDevOperationJob {
public:
    static constexpr size_t kBodyBytes = 100;

    ~CDevServiceStateReq() override;

    void SetNotify(HWND window, UINT message) override;
    // Replaces a request still open.
    void Start(int state, int deviceId) override;
    // Closes the open request; no notice follows. The close result, or 0 when nothing was open.
    int StopRequest();
    void Stop() override { StopRequest(); }

    static std::array<uint8_t, kBodyBytes> Body(int state, int deviceId);
    static void OnResult(int kind, const void* data, int length, void* user);

private:
    void* m_hRequest = nullptr;
    HWND m_hNotify = nullptr;
    UINT m_nMessage = 0;
};

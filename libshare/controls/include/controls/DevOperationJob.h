#pragma once

// What CDlgDoDevStatus needs of a device-operation job (the model's job that sets a vehicle's service
// state through the user server). The job posts its notify message to its notify window from its own
// thread when it ends: wParam 0 finished, anything else failed.

#include "platform/WinTypes.h"

class CDevOperationJob {
public:
    virtual ~CDevOperationJob() = default;
    virtual void SetNotify(HWND window, UINT message) = 0;
    virtual void Start(int kind, int context) = 0;
    virtual void Stop() = 0;
};

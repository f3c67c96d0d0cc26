#pragma once

#include "IDownRequest.h"

namespace linkara {

// User information: 6/49 with a 32-bit flag; 6/50 begins with a part mask, and the parts follow in order, each
// present only when its bit is set (sizes 4, 1028, 144, 552, 4, 28). Each part goes to the user-information
// callback as (1, part, bytes) only when it lies wholly inside the reply; the first part that does not ends
// the delivery.
class CIDownUserInfo : public CIDownRequest {
public:
    static constexpr size_t kPartSizes[6] = {4, 1028, 144, 552, 4, 28};

    CIDownUserInfo();
    void SetFlag(int flag);

protected:
    void SAnalyDownRet(const uint8_t* reply, size_t length) override;
};

}  // namespace linkara

#pragma once

#include "IDownRequest.h"

namespace linkara {

// Device status: 2/13 with the count, 4 zero bytes and the 32-byte ids; 2/14 holds one 104-byte status record
// per id asked, from offset 0, each delivered as kind 1 when it lies wholly inside the reply.
class CIDownConfigDevStatus : public CIDownRequest {
public:
    static constexpr size_t kStatusRecordSize = 104;

    CIDownConfigDevStatus();
    // Copies the ids (32 bytes each); a count of 0 or less asks none.
    void SetDevices(const char (*ids)[32], int count);

protected:
    void SAnalyDownRet(const uint8_t* reply, size_t length) override;

private:
    int m_count = 0;
};

}  // namespace linkara

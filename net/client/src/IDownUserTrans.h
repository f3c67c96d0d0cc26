#pragma once

#include "IDownRequest.h"

namespace linkara {

// User transparent data: 6/68 with the caller's data; the reply body goes whole to the user-transparent
// callback as (3, body, length), also with a null user pointer; it reports no other success.
class CIDownUserTrans : public CIDownRequest {
public:
    CIDownUserTrans();

protected:
    void SAnalyDownRet(const uint8_t* reply, size_t length) override;
};

}  // namespace linkara

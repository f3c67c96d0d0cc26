#pragma once

#include <cstdint>
#include <string>

#include "IOChannel.h"
#include "netcommon/NetLock.h"

namespace streamora {

// A transparent query: a one-shot file-kind channel (request type 6, no reconnect) that passes a query type
// and a parameter text to a device and hands back its answers (frame 16, kind 23) until the end frame (-12)
// or the error frame (-11), after either of which it stops itself.
class CIOQueryTransparent : public CIOChannel {
public:
    static constexpr int kRecvBufferBytes = 30720;
    static constexpr size_t kLogRecordBytes = 264;

    CIOQueryTransparent();
    ~CIOQueryTransparent() override;

    void SetDataCallback(void* pUser, QueryTransparentDataCallback pfnCallback);
    // Stores the query (the parameter cut to 255 characters) and starts; 1 when already started.
    int StartQuery(int nQueryType, const char* pszParam);

    int BuildAddressRecord(uint8_t* pBuffer, size_t nCapacity) override;
    int BuildConnectRecord(uint8_t* pBuffer, size_t nCapacity) override;
    void OnRecvPack(const uint8_t* pFrame, const uint8_t* pPayload, int nPayloadLength) override;
    void OnTick() override;

private:
    int BuildRecord(uint8_t* pBuffer, size_t nCapacity) const;

    // Written by StartQuery before Start.
    int m_nQueryType = 0;
    std::string m_param;

    // guarded by m_queryLock
    netcommon::CNetLock m_queryLock;
    QueryTransparentDataCallback m_pfnData = nullptr;
    void* m_pDataUser = nullptr;
};

}  // namespace streamora

#pragma once

#include "IDirRecv.h"

namespace linkara {

// The track points of a list of vehicles inside an area: 4/18 (4/24 with server version 2), a 592-byte block
// of the count, the two times, two values and two texts, then the 32-bit vehicle ids; every data frame of the
// answer is one point for the data callback.
class CIVTTrackInFence : public CIDirRecv {
public:
    void SetDataCallback(void* user, QueryDataCallback callback);
    // Stores the values; refused (false) while the handle holds a thread.
    bool SetQuery(const int* ids, int count, const time16* begin, const time16* end, int value1, int value2,
                  const char* text1, const char* text2);

protected:
    void BuildRequest(uint16_t* subType, std::vector<uint8_t>* body) override;
    void OnData(uint32_t word8, uint32_t word12, const uint8_t* record, size_t recordLength,
                uint16_t frameLength) override;

private:
    std::vector<uint8_t> m_body;
    QueryDataCallback m_dataCallback = nullptr;
    void* m_dataUser = nullptr;
};

}  // namespace linkara

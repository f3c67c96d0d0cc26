#pragma once

#include <string>

#include "IDirRecv.h"

namespace linkara {

// The track of one device between two times: 4/1 (4/22 with server version 2), a 76-byte body of the device
// id, the two times and three options; the answer's data frames of kind 19 carry the point count (passed by
// address to the count callback), those of kind 6 one point each (data callback).
class CIVTVehiTrack : public CIDirRecv {
public:
    void SetDataCallback(void* user, QueryDataCallback callback);
    void SetCountCallback(void* user, QueryCountCallback callback);
    // Stores the values; refused (false) while the handle holds a thread.
    bool SetQuery(const char* devIdno, const time16* begin, const time16* end, int option1, int option2, int option3);

protected:
    void BuildRequest(uint16_t* subType, std::vector<uint8_t>* body) override;
    void OnData(uint32_t word8, uint32_t word12, const uint8_t* record, size_t recordLength,
                uint16_t frameLength) override;

private:
    std::vector<uint8_t> m_body;
    QueryDataCallback m_dataCallback = nullptr;
    void* m_dataUser = nullptr;
    QueryCountCallback m_countCallback = nullptr;
    void* m_countUser = nullptr;
};

}  // namespace linkara

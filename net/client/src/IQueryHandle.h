#pragma once

#include <cstdint>
#include <vector>

#include "IDirRecv.h"

namespace linkara {

// The five record queries (download tasks 4/26, alarms 4/3, user logs 4/14, custom 4/20, transparent-port
// data 4/11): the request body is built by the Start export and kept; data frames of the data kind go to the
// data callback, frames of the count kind to the count callback (the count as a value or as the address of
// the 32-bit count), frames of other kinds are ignored.
class CIQueryHandle : public CIDirRecv {
public:
    struct Kind {
        uint16_t subType;
        uint32_t dataKind;
        uint32_t countKind;
        bool countByAddress;  // the count callback gets the address of the 32-bit count
        bool needUser;        // callbacks run only when their user pointer is set too
        bool customData;      // the data callback also takes the frame length
    };
    static constexpr Kind kDloadTask{26, 27, 26, false, true, false};
    static constexpr Kind kAlarm{3, 4, 20, true, true, false};
    static constexpr Kind kUsrLog{14, 5, 21, true, true, false};
    static constexpr Kind kCustom{20, 25, 24, false, false, true};
    static constexpr Kind kTransPort{11, 18, 22, true, false, false};

    CIQueryHandle(const Kind& kind, int option1, int option2);

    void SetDataCallback(void* user, QueryDataCallback callback);
    void SetCustomDataCallback(void* user, QueryCustomDataCallback callback);
    void SetCountCallback(void* user, QueryCountCallback callback);
    int Option1() const { return m_option1; }
    int Option2() const { return m_option2; }
    // Replaces the request body (the Start exports build it); refused while the handle holds a thread.
    bool SetRequestBody(std::vector<uint8_t> body);

protected:
    void BuildRequest(uint16_t* subType, std::vector<uint8_t>* body) override;
    void OnData(uint32_t word8, uint32_t word12, const uint8_t* record, size_t recordLength,
                uint16_t frameLength) override;

private:
    Kind m_kind;
    int m_option1;
    int m_option2;
    std::vector<uint8_t> m_request;
    QueryDataCallback m_dataCallback = nullptr;
    QueryCustomDataCallback m_customCallback = nullptr;
    void* m_dataUser = nullptr;
    QueryCountCallback m_countCallback = nullptr;
    void* m_countUser = nullptr;
};

}  // namespace linkara

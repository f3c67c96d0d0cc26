#pragma once

#include "IDataRecv.h"

namespace linkara {

// The device-configuration download: a receiving transfer of kind 4 for one device. Data frames whose second
// payload word is 16 go to the data callback (data, data length, first payload word); others are dropped.
class CIDataRecvDevCfg : public CIDataRecv {
public:
    static constexpr int32_t kKind = 4;
    static constexpr uint32_t kDataWord = 16;

    explicit CIDataRecvDevCfg(const char* devIdno);
    ~CIDataRecvDevCfg() override;
    int32_t Kind() const { return kKind; }

protected:
    void OnData(const uint8_t* words, const uint8_t* data, int length) override;
};

}  // namespace linkara

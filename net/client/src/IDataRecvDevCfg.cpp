#include "IDataRecvDevCfg.h"

#include "netcommon/Wire.h"

namespace linkara {

CIDataRecvDevCfg::CIDataRecvDevCfg(const char* devIdno) {
    SetRequest(devIdno, kKind);
}

// The worker calls OnData: it must end before this part of the object goes.
CIDataRecvDevCfg::~CIDataRecvDevCfg() {
    Stop();
}

void CIDataRecvDevCfg::OnData(const uint8_t* words, const uint8_t* data, int length) {
    if (length < 0 || netcommon::ReadU32(words + 4) != kDataWord) return;
    DeliverData(data, length, static_cast<int>(netcommon::ReadU32(words)));
}

}  // namespace linkara

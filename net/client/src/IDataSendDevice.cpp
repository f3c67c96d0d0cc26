/*
 * Builds the request record for a transfer whose content already lies on a server, so that record
 * is all the client contributes. The constructor writes the fields the kinds share, and a factory
 * adds its own behind them before the caller can start the worker. The source is empty: the first
 * read already reports the end.
 */
#include "IDataSendDevice.h"

#include <new>

#include "UpgradeFile.h"
#include "netcommon/Wire.h"

namespace linkara {

using namespace netcommon;

CIDataSendDevice::CIDataSendDevice(int32_t kind, const char* devIdno, int serverNumber, const char* fileName) {
    // Layout: kind at 0, device id at 4 to 35, server number at 36, file name at 40 to 299, so
    // fields of one kind begin at 300.
    WriteU32(&m_record[0], static_cast<uint32_t>(kind));
    WriteText(&m_record[4], 32, devIdno != nullptr ? devIdno : "", 31);
    WriteU32(&m_record[36], static_cast<uint32_t>(serverNumber));
    WriteText(&m_record[40], 260, fileName != nullptr ? fileName : "", 259);
}

// The worker calls this class's operations: it must end before this part of the object goes.
CIDataSendDevice::~CIDataSendDevice() {
    Stop();
}

CIDataSendDevice* CIDataSendDevice::NewDevCfg(const char* devIdno, int serverNumber, const char* fileName) {
    return new (std::nothrow) CIDataSendDevice(4, devIdno, serverNumber, fileName);
}

CIDataSendDevice* CIDataSendDevice::NewUpgrade(const char* devIdno, const UpgradeFileInfo* info, int serverNumber,
                                               const char* fileName) {
    auto* handle = new (std::nothrow) CIDataSendDevice(2, devIdno, serverNumber, fileName);
    if (handle != nullptr && info != nullptr) WriteUpgradeFileInfo(&handle->m_record[300], *info);
    return handle;
}

CIDataSendDevice* CIDataSendDevice::NewUploadFile(const char* devIdno, int value, const char* text, int serverNumber,
                                                  const char* fileName) {
    auto* handle = new (std::nothrow) CIDataSendDevice(5, devIdno, serverNumber, fileName);
    if (handle != nullptr) {
        // The text ends at 372 + 32 = 404, exactly the record size, so nothing fits behind it.
        WriteU32(&handle->m_record[368], static_cast<uint32_t>(value));
        WriteText(&handle->m_record[372], 32, text != nullptr ? text : "", 31);
    }
    return handle;
}

void CIDataSendDevice::Seek(uint32_t) {}

ChunkResult CIDataSendDevice::ReadChunk(uint8_t*, uint32_t* length, uint32_t*, uint32_t*) {
    *length = 0;
    return ChunkResult::kEnd;
}

}  // namespace linkara

#pragma once

#include "IDataSend.h"

namespace linkara {

// A transfer to a device of a file that lies on a data server: the device's configuration (kind 4), a firmware
// upgrade (kind 2) or a plain file (kind 5). It sends no data of its own: the worker sends the end frame at
// once and then reports the server's progress (20) and the device's result (19).
class CIDataSendDevice : public CIDataSend {
public:
    // Kind 4: device id, server number, file name on the server.
    static CIDataSendDevice* NewDevCfg(const char* devIdno, int serverNumber, const char* fileName);
    // Kind 2: also the 40-byte upgrade-file description at record offset 300.
    static CIDataSendDevice* NewUpgrade(const char* devIdno, const UpgradeFileInfo* info, int serverNumber,
                                        const char* fileName);
    // Kind 5: also the caller's value at 368 and text (31 characters) at 372.
    static CIDataSendDevice* NewUploadFile(const char* devIdno, int value, const char* text, int serverNumber,
                                           const char* fileName);
    ~CIDataSendDevice() override;

protected:
    void Seek(uint32_t offset) override;
    ChunkResult ReadChunk(uint8_t* buffer, uint32_t* length, uint32_t* word12, uint32_t* word8) override;

private:
    CIDataSendDevice(int32_t kind, const char* devIdno, int serverNumber, const char* fileName);
};

}  // namespace linkara

#pragma once

#include <cstdint>
#include <string>

#include "IDataSend.h"

namespace linkara {

constexpr size_t kUploadResultSize = 268;  // 0 code | 4 not read | 8 stored name (260)
constexpr size_t kFileInfoExSize = 232;    // the caller's file-information record of kind 7

// An upload of a local file to a data server: an upgrade file (kind 1), a parameter file (kind 3), or a file
// with its MD5 digest (kinds 6 and 7). The file is opened by StartUpload and read on the worker thread from
// the offset the server asks for; before each chunk the handle reports (3, percent of the file). The server's
// result frame (18) ends the transfer with (2, 0) or (1, code); the stored name and the data server's number
// stay readable after Stop.
//
// Only regular files are taken. The digest of kinds 6 and 7 is read from the opened file on the worker thread,
// before the request goes out; the caller's thread never reads the file.
//
// A file that ends before the size it had when it was opened, or that cannot be read, fails the transfer
// (1, 101) instead of sending the end frame.
class CIDataSendFile : public CIDataSend {
public:
    CIDataSendFile() = default;
    ~CIDataSendFile() override;

    void OpenUpgradeFile(const UpgradeFileInfo* info, const char* path);  // kind 1
    void OpenParamFile(const char* path);                                 // kind 3
    void OpenFileMd5(const char* path, int value);                        // kind 6
    void OpenFileMd5Ex();                                                 // kind 7
    void SetFileInfoMd5Ex(const char* path, const void* info);            // kind 7

    // 0 when the file was opened and the worker started; 1 when a file is already open, there is no path, the
    // file cannot be opened for reading or is 4 GiB or more (the transfer's sizes and offsets are 32 bits).
    int StartUpload();
    // 0 after stopping the worker and closing the file; 1 when no file was open.
    int StopUpload();
    // The data server's number and the stored name (always NUL-terminated within 260 bytes).
    void GetDestFileName(int* serverNumber, char* name);

    int64_t FileSize() const { return m_fileSize; }

protected:
    bool PrepareTransfer() override;
    void Seek(uint32_t offset) override;
    ChunkResult ReadChunk(uint8_t* buffer, uint32_t* length, uint32_t* word12, uint32_t* word8) override;
    void OnFrame(int type, const uint8_t* payload, int length) override;

private:
    void SetPath(const char* path);
    void CloseFile();

    std::string m_path;      // empty: the handle cannot start
    int64_t m_fileSize = 1;  // size used for progress; 0 counts as 1
    uint8_t m_infoEx[kFileInfoExSize] = {};
    // Where kinds 6 and 7 carry the file's size and digest, filled on the worker thread; size 0: not wanted.
    struct DigestPlace {
        size_t size = 0;
        size_t digest = 0;
        size_t field = 0;
        size_t chars = 0;
    } m_digestAt;

    int m_fd = -1;             // opened by StartUpload (caller's thread), read by the worker, closed after Stop
    int64_t m_openedSize = 0;  // the file's size when it was opened
    int64_t m_position = 0;    // worker thread only

    netcommon::CNetLock m_resultLock;  // guards the result record
    uint8_t m_result[kUploadResultSize] = {};
};

}  // namespace linkara

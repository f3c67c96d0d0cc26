#pragma once

// One recording of a live stream: the stream head is kept, the file is made at the first video key frame and
// completed (its end time written into its name) when the recording closes or the head changes. A failed
// write ends the file; the next key frame tries a new one. Record messages go out once per change of state.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "archivra/archivra.h"
#include "platform/WinTypes.h"

struct DecoderHandle;

namespace archivra {

class RecordWriter {
public:
    RecordWriter(std::u16string devIdno, int channel, int recordKind);
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Once a clearing call returns, the old callback runs no more.
    void SetMsgCallback(void* user, ARCHIVRA_RecMsgCallback callback);
    // 0 taken or dropped, 1 a failed write.
    int Input(const uint8_t* data, int length, int frameType, int stampLow, int stampHigh);
    std::u16string FileName();
    // Completes the file; later input starts a new one.
    void Close();

private:
    // Under m_lock. Each returns the record message of the outcome.
    int StartFile();
    int WriteFrame(const uint8_t* data, int length, int frameType, int stampLow, int stampHigh);
    void EndFile();
    // The message of a failure in the root's disk: full or not.
    int FailureCode() const;
    // Calls back when the code differs from the last one; without m_lock.
    void Report(int code);

    const std::u16string m_devIdno;
    const int m_channel;
    const int m_recordKind;

    std::mutex m_lock;  // guards the members below
    std::vector<uint8_t> m_head;
    DecoderHandle* m_writer = nullptr;
    void* m_decoder = nullptr;  // of the open file
    std::string m_root;         // of the open file
    std::string m_path;
    int64_t m_beginSeconds = 0;
    int m_lastCode = -1;  // none yet

    // Guards the callback and is held while it runs, so clearing it waits for a running call; recursive, so a
    // callback may clear itself.
    std::recursive_mutex m_callbackLock;
    void* m_user = nullptr;
    ARCHIVRA_RecMsgCallback m_callback = nullptr;
};

}  // namespace archivra

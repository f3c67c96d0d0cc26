#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "LinkaraHandle.h"
#include "linkara/linkara.h"
#include "netcommon/NetLock.h"
#include "platform/WinTypes.h"

namespace linkara {

constexpr size_t kCmdDevIdSize = 32;
// The packet buffer of a command; every body fits into it except a long alarm-shield list.
constexpr size_t kCmdPacketSize = 1460;
// The largest datagram a command may become (IPv4 UDP payload).
constexpr size_t kCmdMaxDatagram = 65507;

// The base of every main-control command: what the command manager reads and writes (sequence, references,
// tries, times, flags, the packet), the device id, the command's lock and its own result callback. A class
// adds its arguments, its body, its result words and what it keeps of the answer. A command handed to a caller
// is a library handle (published, withdrawn when given back); its life still follows the reference count.
//
// The manager's fields are touched only under the manager's table lock; the reference count only by atomic
// increments and decrements; the callback pair only under m_lock. Lock order: table lock, then m_lock.
class CIMngCmd : public CLinkaraHandle {
public:
    CIMngCmd(int kind, uint8_t mainType, uint16_t subType, const char* devIdno);
    ~CIMngCmd() override = default;

    // Length of the body in bytes (fixed per command once it is made).
    virtual size_t BodySize() const = 0;
    // Writes the body (BodySize bytes, zero-filled by the caller) at out.
    virtual void BuildBody(uint8_t* out) const = 0;
    uint8_t MainType() const { return m_mainType; }
    uint16_t SubType() const { return m_subType; }
    // Result words 0 to 5 of the result message; the base gives the device id's address, then zeros.
    virtual intptr_t ResultWord(int index) const;
    // Takes what the command keeps of an accepted answer body (called once); the base keeps nothing.
    virtual void TakeAnswer(std::span<const uint8_t> body);

    int Kind() const { return m_kind; }
    const char* DevIdno() const { return m_devIdno; }

    // Lays out the packet: the header (with session and sequence) and the body. False when it would not fit
    // one datagram.
    bool BuildPacket(const char* session, uint16_t sequence);
    const std::vector<uint8_t>& Packet() const { return m_packet; }

    void SetCallback(void* user, CmdResultCallback callback);
    // Fills a result message (kind, result, words, this command in the form handed to callers).
    void FillMessage(CmdResultMsg* msg, int result) const;

    // Manager fields (table lock).
    uint16_t m_sequence = 0;
    std::atomic<int> m_refCount{0};
    int m_tries = 0;
    DWORD m_lastSend = 0;
    int m_retryCount = 1;
    bool m_answered = false;
    bool m_delivered = false;
    bool m_inTable = false;
    sockaddr_in m_dest{};  // where the last send went; answers are taken only from there

    netcommon::CNetLock m_lock;  // guards the callback pair
    void* m_user = nullptr;
    CmdResultCallback m_callback = nullptr;

protected:
    // Overrides the retry count copied from the library's (the kinds that send once).
    void SendOnce() { m_retryCount = 1; }
    // The device id from a record's first bytes (31 characters at most).
    void SetDevIdno(std::string_view text);

    char m_devIdno[kCmdDevIdSize] = {};

private:
    int m_kind;
    uint8_t m_mainType;
    uint16_t m_subType;
    std::vector<uint8_t> m_packet;
};

// Texts given to exports may be null: they count as empty.
inline std::string_view TextOf(const char* text) {
    return text != nullptr ? std::string_view(text) : std::string_view("");
}

}  // namespace linkara

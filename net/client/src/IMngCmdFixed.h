#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "IMngCmd.h"

namespace linkara {

// What a result word of a fixed-layout command holds.
enum class CmdWord : uint8_t {
    kZero,
    kDev,   // address of the device id
    kInt0,  // the integers as given
    kInt1,
    kInt2,
    kInt3,
    kRecord,        // address of the command's copy of the record
    kKept,          // address of the kept answer block
    kKeptWord,      // the kept 32-bit word
    kKeptWordAddr,  // address of the kept 32-bit word
};

// What a fixed-layout command keeps of its answer.
enum class CmdKeep : uint8_t {
    kNone,
    kBlock,        // keepSize bytes, from an answer body of exactly keepSize bytes
    kWordOfAny,    // the first 32-bit word of any answer body of at least 4 bytes
    kWordOfExact,  // the first 32-bit word of an answer body of exactly keepSize bytes
};

// The layout of a command whose body is: an optional 32-byte device id, up to four 32-bit integers and an
// optional opaque record of a fixed size (copied unchanged from the caller).
struct FixedCmdLayout {
    int kind;
    uint8_t mainType;
    uint16_t subType;
    bool sendOnce;       // one send, then the final time-out
    bool hasDev;         // the body begins with the device id
    bool devFromRecord;  // the device id is the first 31 characters of the record
    int intCount;
    size_t recordSize;
    CmdKeep keep;
    size_t keepSize;
    CmdWord words[6];
};

extern const FixedCmdLayout kCmdPtz;               // 2/9
extern const FixedCmdLayout kCmdReadDevStatus;     // 2/11
extern const FixedCmdLayout kCmdGpsInterval;       // 2/15
extern const FixedCmdLayout kCmdReadMotion;        // 2/19
extern const FixedCmdLayout kCmdSetMotion;         // 2/21
extern const FixedCmdLayout kCmdAdjustFlow;        // 2/29
extern const FixedCmdLayout kCmdDispatch;          // 2/34
extern const FixedCmdLayout kCmdFreePreset;        // 2/48
extern const FixedCmdLayout kCmdSetVideoColor;     // 2/50
extern const FixedCmdLayout kCmdGetVideoColor;     // 2/52
extern const FixedCmdLayout kCmdLatestSnapshot;    // 2/54
extern const FixedCmdLayout kCmdSetFixGps;         // 2/56
extern const FixedCmdLayout kCmdAddMapMarker;      // 6/19
extern const FixedCmdLayout kCmdDelMapMarker;      // 6/23
extern const FixedCmdLayout kCmdClearFlow;         // 6/27
extern const FixedCmdLayout kCmdAddMapMarkerInfo;  // 6/29
extern const FixedCmdLayout kCmdSetUsrMapConfig;   // 6/34
extern const FixedCmdLayout kCmdReadFlow;          // 6/38
extern const FixedCmdLayout kCmdSetFlowParam;      // 6/40
extern const FixedCmdLayout kCmdHandleAlarm;       // 6/70
extern const FixedCmdLayout kCmdAck809;            // 7/2

// A command of a fixed layout (above).
class CIMngCmdFixed : public CIMngCmd {
public:
    // record: recordSize bytes of the caller (null: zeros); ints beyond intCount are ignored, missing ones are 0.
    CIMngCmdFixed(const FixedCmdLayout& layout, const char* devIdno, std::initializer_list<int32_t> ints,
                  const void* record);

    size_t BodySize() const override;
    void BuildBody(uint8_t* out) const override;
    intptr_t ResultWord(int index) const override;
    void TakeAnswer(std::span<const uint8_t> body) override;

private:
    const FixedCmdLayout& m_layout;
    int32_t m_ints[4] = {};
    std::vector<uint8_t> m_record;
    std::vector<uint8_t> m_kept;  // zero until an answer of the kept size arrives
    int32_t m_keptWord = 0;
};

}  // namespace linkara

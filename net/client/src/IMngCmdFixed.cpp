/*
 * Serves many kinds of command with one class steered by constant layout rows. A row tells which
 * of device id, integers and record make up the body, what is kept of the answer and what each
 * result word stands for. The constructor copies the arguments, BuildBody writes them out,
 * TakeAnswer stores the kept part, and ResultWord gives out values or addresses inside the
 * command. A change to a row therefore alters the bytes sent and the message the callback reads
 * together.
 */
#include "IMngCmdFixed.h"

#include <cstring>

#include "netcommon/Wire.h"

namespace linkara {

using namespace netcommon;

namespace {
using W = CmdWord;
using K = CmdKeep;
constexpr W Z = W::kZero;
}  // namespace

// kind, main, sub, once, dev, dev from record, integers, record, keep, keep size, words
const FixedCmdLayout kCmdPtz{
    3, 2, 9, false, true, false, 4, 0, K::kNone, 0, {W::kDev, W::kInt0, W::kInt1, W::kInt2, Z, Z}};
// The body is the 32-byte device id alone; word 1 points to a 380-byte block that stays zero until
// an answer of exactly that size is taken.
const FixedCmdLayout kCmdReadDevStatus{
    5, 2, 11, false, true, false, 0, 0, K::kBlock, 380, {W::kDev, W::kKept, Z, Z, Z, Z}};
const FixedCmdLayout kCmdGpsInterval{
    7, 2, 15, false, true, false, 4, 0, K::kNone, 0, {W::kDev, W::kInt0, W::kInt1, W::kInt2, W::kInt3, Z}};
const FixedCmdLayout kCmdReadMotion{
    9, 2, 19, false, true, false, 1, 0, K::kBlock, 44, {W::kInt0, W::kKept, Z, Z, Z, Z}};
// The body is 32 bytes of id, 4 of integer and 44 of record, 80 in all.
const FixedCmdLayout kCmdSetMotion{
    10, 2, 21, false, true, false, 1, 44, K::kNone, 0, {W::kInt0, W::kRecord, Z, Z, Z, Z}};
const FixedCmdLayout kCmdAdjustFlow{14, 2, 29, false, true, false, 1, 0, K::kNone, 0, {W::kInt0, Z, Z, Z, Z, Z}};
const FixedCmdLayout kCmdDispatch{18, 2, 34, false, true, false, 0, 308, K::kNone, 0, {W::kRecord, Z, Z, Z, Z, Z}};
// Word 0 is the address of the kept word, while the map marker rows below give the word's value.
const FixedCmdLayout kCmdFreePreset{
    26, 2, 48, false, true, false, 1, 0, K::kWordOfExact, 36, {W::kKeptWordAddr, Z, Z, Z, Z, Z}};
const FixedCmdLayout kCmdSetVideoColor{27, 2, 50, false, true, false, 1, 20, K::kNone, 0, {W::kDev, Z, Z, Z, Z, Z}};
const FixedCmdLayout kCmdGetVideoColor{28, 2, 52, false, true, false, 1, 0, K::kBlock, 20, {W::kKept, Z, Z, Z, Z, Z}};
const FixedCmdLayout kCmdLatestSnapshot{28, 2, 54, false, true, false, 1, 0, K::kBlock, 328, {W::kKept, Z, Z, Z, Z, Z}};
// The device id is read out of the record for the result word and is not sent as a field of its
// own, so the body is just the 44 record bytes.
const FixedCmdLayout kCmdSetFixGps{29, 2, 56, false, false, true, 0, 44, K::kNone, 0, {W::kDev, Z, Z, Z, Z, Z}};
const FixedCmdLayout kCmdAddMapMarker{
    16, 6, 19, false, false, false, 0, 672, K::kWordOfAny, 4, {W::kRecord, W::kKeptWord, Z, Z, Z, Z}};
const FixedCmdLayout kCmdDelMapMarker{17, 6, 23, false, false, false, 2, 0, K::kNone, 0, {W::kInt0, Z, Z, Z, Z, Z}};
const FixedCmdLayout kCmdClearFlow{13, 6, 27, false, true, false, 0, 0, K::kNone, 0, {W::kDev, Z, Z, Z, Z, Z}};
const FixedCmdLayout kCmdAddMapMarkerInfo{
    19, 6, 29, false, false, false, 0, 36, K::kWordOfAny, 4, {W::kRecord, W::kKeptWord, Z, Z, Z, Z}};
// The one row here that is sent once, whatever the library's retry count.
const FixedCmdLayout kCmdSetUsrMapConfig{
    20, 6, 34, true, false, false, 0, 144, K::kNone, 0, {W::kRecord, Z, Z, Z, Z, Z}};
const FixedCmdLayout kCmdReadFlow{11, 6, 38, false, true, false, 0, 0, K::kBlock, 108, {W::kKept, Z, Z, Z, Z, Z}};
const FixedCmdLayout kCmdSetFlowParam{12, 6, 40, false, true, false, 0, 108, K::kNone, 0, {W::kRecord, Z, Z, Z, Z, Z}};
const FixedCmdLayout kCmdHandleAlarm{31, 6, 70, false, false, false, 0, 464, K::kNone, 0, {W::kDev, Z, Z, Z, Z, Z}};
const FixedCmdLayout kCmdAck809{32, 7, 2, false, false, false, 0, 556, K::kNone, 0, {W::kDev, Z, Z, Z, Z, Z}};

CIMngCmdFixed::CIMngCmdFixed(const FixedCmdLayout& layout, const char* devIdno, std::initializer_list<int32_t> ints,
                             const void* record)
    : CIMngCmd(layout.kind, layout.mainType, layout.subType, layout.hasDev ? devIdno : nullptr),
      m_layout(layout),
      m_record(layout.recordSize, 0),
      m_kept(layout.keep == CmdKeep::kBlock ? layout.keepSize : 0, 0) {
    int i = 0;
    for (int32_t v : ints) {
        // Integers after the fourth are dropped, so a row's integer count must not be above 4.
        if (i >= 4) break;
        m_ints[i++] = v;
    }
    // The caller's record must have at least recordSize readable bytes. A null record leaves the
    // zeros in place, and the body keeps its full length.
    if (record != nullptr && layout.recordSize > 0) std::memcpy(m_record.data(), record, layout.recordSize);
    // This has to follow the copy above, since it reads m_record. At most 31 bytes are looked at,
    // and SetDevIdno ends the id at the first NUL among them.
    if (layout.devFromRecord) {
        SetDevIdno(std::string_view(reinterpret_cast<const char*>(m_record.data()),
                                    std::min<size_t>(m_record.size(), kCmdDevIdSize - 1)));
    }
    if (layout.sendOnce) SendOnce();
}

size_t CIMngCmdFixed::BodySize() const {
    // For kCmdSetVideoColor this gives 32 + 4 + 20 = 56.
    return (m_layout.hasDev ? kCmdDevIdSize : 0) + 4 * static_cast<size_t>(m_layout.intCount) + m_layout.recordSize;
}

void CIMngCmdFixed::BuildBody(uint8_t* out) const {
    size_t at = 0;
    if (m_layout.hasDev) {
        WriteText(out, kCmdDevIdSize, m_devIdno, kCmdDevIdSize - 1);
        at += kCmdDevIdSize;
    }
    // The order id, integers, record is the wire layout, and its parts must be the same ones
    // BodySize adds up, because the buffer has no room beyond them.
    for (int i = 0; i < m_layout.intCount; ++i, at += 4) WriteU32(out + at, static_cast<uint32_t>(m_ints[i]));
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!m_record.empty()) std::memcpy(out + at, m_record.data(), m_record.size());
}

intptr_t CIMngCmdFixed::ResultWord(int index) const {
    if (index < 0 || index >= 6) return 0;
    switch (m_layout.words[index]) {
        case CmdWord::kZero:
            return 0;
        case CmdWord::kDev:
            return reinterpret_cast<intptr_t>(m_devIdno);
        case CmdWord::kInt0:
        case CmdWord::kInt1:
        case CmdWord::kInt2:
        case CmdWord::kInt3:
            // Relies on kInt0 to kInt3 being consecutive enumerators: kInt2 minus kInt0 picks
            // m_ints[2].
            return m_ints[static_cast<int>(m_layout.words[index]) - static_cast<int>(CmdWord::kInt0)];
        case CmdWord::kRecord:
            return reinterpret_cast<intptr_t>(m_record.data());
        case CmdWord::kKept:
            return reinterpret_cast<intptr_t>(m_kept.data());
        case CmdWord::kKeptWord:
            return m_keptWord;
        case CmdWord::kKeptWordAddr:
            return reinterpret_cast<intptr_t>(&m_keptWord);
    }
    return 0;
}

void CIMngCmdFixed::TakeAnswer(std::span<const uint8_t> body) {
    switch (m_layout.keep) {
        case CmdKeep::kNone:
            break;
        case CmdKeep::kBlock:
            // A block of another size is ignored and the old bytes stay: 379 bytes for a 380-byte
            // block change nothing. Copying in place also keeps the address given out by
            // ResultWord valid.
            if (body.size() == m_kept.size()) std::memcpy(m_kept.data(), body.data(), body.size());
            break;
        case CmdKeep::kWordOfAny:
            // Takes the first four bytes and ignores whatever follows; a shorter answer leaves the
            // word as it was.
            if (body.size() >= 4) m_keptWord = static_cast<int32_t>(ReadU32(body.data()));
            break;
        case CmdKeep::kWordOfExact:
            // Also reads just the first four bytes, but only from an answer of the row's exact
            // size, 36 for kCmdFreePreset.
            if (body.size() == m_layout.keepSize) m_keptWord = static_cast<int32_t>(ReadU32(body.data()));
            break;
    }
}

}  // namespace linkara

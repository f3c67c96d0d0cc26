/*
 * Decodes requests that carry text or data for a device, keeps them and decides how each is
 * answered. Install hooks two callbacks per sub-type into the responder: one gives the result
 * byte, the other may have the request dropped without an answer. Both use Parse, which checks the
 * length and fills an Entry from fixed offsets. Results, quiet devices and kept entries share
 * m_lock, so tests may script and read them while requests arrive.
 */
#include "TextCommands.h"

#include "CommandResponder.h"
#include "netcommon/Wire.h"
#include "platform/CodePage.h"

namespace platsim {

using namespace netcommon;

namespace {

constexpr size_t kDevIdSize = 32;
// SMS: tag, device IDNO, SIM number, text.
constexpr size_t kSmsIdno = 4;
constexpr size_t kSmsPhone = 36;
constexpr size_t kSmsText = 68;
constexpr size_t kSmsTextSize = 148;
// Port data: device IDNO, port, 256 data bytes, length.
constexpr size_t kPortData = 36;
constexpr size_t kPortDataSize = 256;
// The length follows the data area: 36 + 256 = 292. Its four bytes make 296 the shortest body
// accepted.
constexpr size_t kPortLength = 292;
// Dispatch: device IDNO, then the record: id (40), 1, longitude, latitude, text (256).
constexpr size_t kDispatchRecord = kDevIdSize;
// The record's 308 bytes are 40 for the id, three words of 4 and 256 of text.
constexpr size_t kDispatchSize = kDevIdSize + 308;

constexpr uint16_t kSubTypes[] = {3, 5, 34, 36, 62, 64, 68};

std::string Ansi(const uint8_t* p, size_t size) {
    return platform::AnsiToUtf8(ReadText(p, size));
}

int32_t ReadI32(const uint8_t* p) {
    return static_cast<int32_t>(ReadU32(p));
}

}  // namespace

bool CTextCommands::Parse(uint16_t subType, std::span<const uint8_t> body, Entry& entry) {
    const uint8_t* p = body.data();
    // Set before the checks, so the size is filled in even when Parse returns false.
    entry.requestSize = static_cast<uint32_t>(body.size());
    switch (subType) {
        case 3:
        case 62:
            // The text is the last field, so the body needs at least 68 + 148 = 216 bytes.
            if (body.size() < kSmsText + kSmsTextSize) return false;
            entry.form = subType == 3 ? "sms" : "smsEx";
            entry.devIdno = ReadText(p + kSmsIdno, kDevIdSize);
            entry.phone = ReadText(p + kSmsPhone, kDevIdSize);
            entry.text = Ansi(p + kSmsText, kSmsTextSize);
            return true;
        case 5:
        case 64:
        case 68: {
            // The three forms share one layout and differ in the size of the text: sub-type 68
            // needs 32 + 1036 = 1068 bytes, the others 288.
            const size_t field = subType == 68 ? 1036 : 256;
            if (body.size() < kDevIdSize + field) return false;
            entry.form = subType == 5 ? "text" : subType == 64 ? "textEx" : "textMoreEx";
            entry.devIdno = ReadText(p, kDevIdSize);
            // Sub-type 64 is UTF-8 already; converting it from the ANSI code page would garble
            // other than plain ASCII text.
            entry.text = subType == 64 ? ReadText(p + kDevIdSize, field) : Ansi(p + kDevIdSize, field);
            return true;
        }
        case 34:
            if (body.size() < kDispatchSize) return false;
            entry.form = "dispatch";
            entry.devIdno = ReadText(p, kDevIdSize);
            entry.commandId = ReadText(p + kDispatchRecord, 40);
            entry.longitude = ReadI32(p + kDispatchRecord + 44);
            entry.latitude = ReadI32(p + kDispatchRecord + 48);
            entry.text = Ansi(p + kDispatchRecord + 52, 256);
            return true;
        case 36: {
            if (body.size() < kPortLength + 4) return false;
            entry.form = "port";
            entry.devIdno = ReadText(p, kDevIdSize);
            // The sender's length is cut to the data area, so 300 gives 256 bytes. The bytes are
            // copied by length and not as text, which keeps zeros among them.
            const uint32_t length = std::min<uint32_t>(ReadU32(p + kPortLength), kPortDataSize);
            entry.text.assign(reinterpret_cast<const char*>(p + kPortData), length);
            return true;
        }
        default:
            return false;
    }
}

void CTextCommands::Install(CCommandResponder& commands) {
    for (const uint16_t sub : kSubTypes) {
        // The callbacks hold this object's address, so it must live as long as the responder can
        // call them.
        commands.SetResultJudge(
            2, sub, [this, sub](const std::string&, std::span<const uint8_t> body) { return Judge(sub, body); });
        commands.SetAnswerChooser(
            2, sub, [this, sub](std::span<const uint8_t> body) -> std::optional<CCommandResponder::Answer> {
                if (!IsUnansweredUpgrade(sub, body)) return std::nullopt;
                return CCommandResponder::Answer::Dropped();
            });
    }
}

bool CTextCommands::IsUnansweredUpgrade(uint16_t subType, std::span<const uint8_t> body) {
    Entry entry;
    if (!Parse(subType, body, entry)) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    // Both must hold: a quiet device's other texts are still answered through Judge. The entry is
    // kept here only on a match, as Judge keeps those it handles itself.
    if (m_upgradeQuiet.count(entry.devIdno) == 0 || entry.text.find("<Message>") == std::string::npos) return false;
    m_received.push_back(entry);
    return true;
}

void CTextCommands::SetUpgradeQuiet(const std::string& devIdno) {
    std::lock_guard<std::mutex> lock(m_lock);
    // No method takes a device out again, so it stays quiet for the life of this object.
    m_upgradeQuiet.insert(devIdno);
}

uint8_t CTextCommands::Judge(uint16_t subType, std::span<const uint8_t> body) {
    Entry entry;
    // A body that cannot be parsed names no device to look up, so it gets the fixed result 1 and
    // is not kept.
    if (!Parse(subType, body, entry)) return 1;
    std::lock_guard<std::mutex> lock(m_lock);
    m_received.push_back(entry);
    const auto it = m_results.find(entry.devIdno);
    return it == m_results.end() ? 0 : it->second;
}

void CTextCommands::SetResult(const std::string& devIdno, uint8_t result) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Replaces an earlier result for the device; a request already judged is not affected.
    m_results[devIdno] = result;
}

std::vector<CTextCommands::Entry> CTextCommands::Received() const {
    std::lock_guard<std::mutex> lock(m_lock);
    // The copy is made under the lock, so the caller can go through it while new requests arrive.
    return m_received;
}

}  // namespace platsim

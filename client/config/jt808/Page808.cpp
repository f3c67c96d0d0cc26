/*
 * Moves a page's values between the host's bytes and the texts, choices and list index held here.
 * RunGet sends the page's ids and passes the answer through ApplyReply to ApplyItem. RunSet goes
 * through Check, BuildSetRequest and the exchange, and stops at the first step that fails. The
 * ItemSpec of an id decides in both directions how its value is stored, checked and encoded.
 */
#include "Page808.h"

#include "Params808.h"

#include "platform/CodePage.h"

#include <string>

namespace jt808 {

namespace {

// Range checks must not be fooled by the wrap of DecimalValue: more than ten digits is out of any range here.
bool DigitsAtMost(const std::string& text, uint32_t max) {
    if (!IsDigits(text)) return false;
    // Leading zeros count as well: 00000000001 has eleven characters and fails although its value
    // is 1.
    if (text.size() > 10) return false;
    // stoull throws on an empty text, so that is read as 0. Ten digits fit its 64-bit result, so
    // 9999999999 is compared unwrapped.
    return std::stoull(text.empty() ? "0" : text) <= max;
}

bool Passes(const ItemSpec& item, const std::string& text) {
    switch (item.check) {
        case CheckKind::None:
            return true;
        case CheckKind::Digits:
            return IsDigits(text);
        case CheckKind::DigitsAtMost:
            return DigitsAtMost(text, item.max);
        case CheckKind::DigitsAboveZero:
            return !text.empty() && IsDigits(text) && DecimalValue(text) != 0;
        case CheckKind::CanonicalU32:
            return IsDigits(text) && !IsNotCanonicalU32(text);
        case CheckKind::HostAddress:
            return IsHostAddress(text);
    }
    return true;
}

}  // namespace

// Only a reference to the spec is kept, so the spec must outlive the page; the static tables of
// PageSpec808.cpp do.
CPage808::CPage808(const PageSpec& spec) : m_spec(spec), m_listEntry(spec.initialListEntry) {}

QString CPage808::Field(int control) const {
    const auto it = m_fields.find(control);
    return it == m_fields.end() ? QString() : it->second;
}

void CPage808::SetField(int control, const QString& text) {
    m_fields[control] = text;
}

uint32_t CPage808::Choice(uint32_t id) const {
    const auto it = m_choices.find(id);
    return it == m_choices.end() ? 0 : it->second;
}

void CPage808::SetChoice(uint32_t id, uint32_t value) {
    m_choices[id] = value;
}

int CPage808::CheckedRadio(uint32_t id) const {
    const ItemSpec* item = m_spec.Item(id);
    if (!item || item->control != ControlKind::Radio) return -1;
    // Searched directly and not through Choice, whose 0 for an unset group would show the first
    // radio as checked.
    const auto it = m_choices.find(id);
    if (it == m_choices.end()) return -1;
    const uint32_t value = it->second;
    // With three radios a value of 3 checks none, yet Choice still returns 3 and a set sends it
    // back unchanged.
    return value < item->controls.size() ? item->controls[value] : -1;
}

std::vector<uint8_t> CPage808::GetRequest() const {
    return EncodeIdList(m_spec.getIds);
}

void CPage808::ApplyItem(const ItemSpec& item, std::span<const uint8_t> value) {
    const QString text = ValueToText(value, item.type == ValueType::String);
    switch (item.control) {
        case ControlKind::None:
            break;
        case ControlKind::Edit:
            SetField(item.controls[0], text);
            break;
        case ControlKind::Radio:
            SetChoice(item.id, DecimalValue(text.toStdString()));
            break;
        case ControlKind::List: {
            const uint32_t v = DecimalValue(text.toStdString());
            // The result is a position, not the item value: on the device page a reply of 9
            // selects entry 4.
            int found = -1;
            for (size_t i = 0; i < m_spec.listEntries.size(); ++i)
                if (m_spec.listEntries[i].value == v) found = static_cast<int>(i);
            // The colour list keeps its choice on an unknown value; the quality list is left without one.
            if (found >= 0 || m_spec.initialListEntry < 0) m_listEntry = found;
            break;
        }
        case ControlKind::SplitBytes: {
            // Bits above 15 are dropped. A value of 2565 (0x0A05) puts 5 in the first box and 10
            // in the second.
            const uint32_t v = DecimalValue(text.toStdString());
            SetField(item.controls[0], QString::number(v & 0xFF));
            SetField(item.controls[1], QString::number((v >> 8) & 0xFF));
            break;
        }
    }
}

int CPage808::ApplyReply(std::span<const uint8_t> reply) {
    return ReadParamList(reply, [this](const ReplyItem& replyItem) {
        if (const ItemSpec* item = m_spec.Item(replyItem.id)) ApplyItem(*item, replyItem.value);
    });
}

std::optional<CheckFailure> CPage808::Check() const {
    for (const ItemSpec* item : m_spec.CheckOrder()) {
        // Reads the first control only, which is enough because the checked items in the tables
        // are single edit boxes.
        if (Passes(*item, Field(item->controls[0]).toStdString())) continue;
        CheckFailure failure{item->textId, kTextInvalid, {}};
        if (item->check == CheckKind::HostAddress) failure.detailId = kTextBadAddress;
        if (item->check == CheckKind::DigitsAboveZero) failure.suffix = QStringLiteral("(>0)");
        return failure;
    }
    return std::nullopt;
}

SetRequest CPage808::BuildSetRequest() const {
    CParamWriter writer;
    for (const uint32_t id : m_spec.setOrder) {
        const ItemSpec* item = m_spec.Item(id);
        if (!item || item->send == SendRule::Never) continue;
        uint32_t value = 0;
        std::string wireText;
        if (item->control == ControlKind::Edit) {
            const std::string text = Field(item->controls[0]).toStdString();
            // Leaves the parameter out of the request altogether; an item sent Always goes on with
            // its empty text.
            if (item->send == SendRule::WhenFilled && text.empty()) continue;
            if (item->type == ValueType::String) {
                wireText = platform::Utf8ToAnsi(text);
                // The limit applies to the converted bytes, not to characters: 128 two-byte
                // characters make 256 bytes and are refused.
                if (wireText.size() > kMaxStringBytes) return {{}, EncodeError::TextTooLong};
            } else {
                value = DecimalValue(text);
            }
        } else if (item->control == ControlKind::Radio) {
            value = Choice(id);
        } else if (item->control == ControlKind::List) {
            // Without a valid selection the item is left out, even though its send rule is Always.
            if (m_listEntry < 0 || m_listEntry >= static_cast<int>(m_spec.listEntries.size())) continue;
            value = m_spec.listEntries[static_cast<size_t>(m_listEntry)].value;
        }
        bool written = false;
        // The narrowing casts rely on Check having run: a word of 65536 would be cut to 0.
        switch (item->type) {
            case ValueType::Byte:
                written = writer.AddByte(id, static_cast<uint8_t>(value));
                break;
            case ValueType::Word:
                written = writer.AddWord(id, static_cast<uint16_t>(value));
                break;
            case ValueType::Dword:
                written = writer.AddDword(id, value);
                break;
            case ValueType::String:
                written = writer.AddString(id, wireText);
                break;
            case ValueType::None:
            // Nothing is added for these types; `written` is set so that the loop goes on instead
            // of reporting a full request.
            case ValueType::AsReceived:
                written = true;
                break;
        }
        if (!written) return {{}, EncodeError::RequestTooLong};
    }
    return {writer.Bytes(), EncodeError::None};
}

bool CPage808::RunGet(const Exchange& exchange) {
    if (!exchange) return false;
    std::vector<uint8_t> reply;
    if (exchange(0, GetRequest(), reply) == 0) return false;
    // Cuts the reply to the most an Exchange may return before it is parsed. The loaded flag is
    // not touched here; the caller sets it.
    if (reply.size() > kParamBytes) reply.resize(kParamBytes);
    ApplyReply(reply);
    return true;
}

SetOutcome CPage808::RunSet(const Exchange& exchange, CheckFailure* failure) {
    if (const auto failed = Check()) {
        if (failure) *failure = *failed;
        return SetOutcome::CheckFailed;
    }
    const SetRequest request = BuildSetRequest();
    if (request.error == EncodeError::TextTooLong) return SetOutcome::TextTooLong;
    if (request.error == EncodeError::RequestTooLong) return SetOutcome::RequestTooLong;
    // Tested after the checks and the encoding, so a wrong entry is reported even when there is no
    // host to send to.
    if (!exchange) return SetOutcome::HostFailed;
    std::vector<uint8_t> reply;
    // Only the return value counts, and the reply bytes are ignored. A request without any items
    // is sent too.
    return exchange(1, request.bytes, reply) != 0 ? SetOutcome::Sent : SetOutcome::HostFailed;
}

}  // namespace jt808

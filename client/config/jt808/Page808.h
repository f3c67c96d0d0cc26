#pragma once

// The values of one JT/T 808 parameter page without widgets, and the page's get and set flows: its edit boxes'
// texts by control id, its radio groups' values and its list's selection. The page windows move their controls
// in and out of it.

#include "PageSpec808.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace jt808 {

// One exchange with the host: type 0 get, 1 set; non-zero when the host obtained an answer, then `reply`
// holds its bytes (at most kParamBytes).
using Exchange = std::function<int(int type, std::span<const uint8_t> request, std::vector<uint8_t>& reply)>;

// The first failing check: message = text(textId) + ":" + text(detailId) + suffix.
struct CheckFailure {
    uint32_t textId = 0;
    uint32_t detailId = 0;
    QString suffix;
    bool operator==(const CheckFailure&) const = default;
};

enum class EncodeError {
    None,
    TextTooLong,     // one text over 255 bytes
    RequestTooLong,  // the items over the 1024 bytes the host carries
};

struct SetRequest {
    std::vector<uint8_t> bytes;  // empty on an error
    EncodeError error = EncodeError::None;
};

enum class SetOutcome { None, Sent, HostFailed, CheckFailed, TextTooLong, RequestTooLong };

class CPage808 {
public:
    explicit CPage808(const PageSpec& spec);

    const PageSpec& Spec() const { return m_spec; }

    QString Field(int control) const;
    void SetField(int control, const QString& text);
    // A radio group's value (radio clicks and replies set it); 0 until then.
    uint32_t Choice(uint32_t id) const;
    void SetChoice(uint32_t id, uint32_t value);
    // The radio of the group to show checked; -1 before a click or reply, or when the value has none.
    int CheckedRadio(uint32_t id) const;
    // The list's selected entry; -1 none.
    int ListEntry() const { return m_listEntry; }
    void SetListEntry(int entry) { m_listEntry = entry; }

    bool IsLoaded() const { return m_loaded; }
    void SetLoaded() { m_loaded = true; }

    std::vector<uint8_t> GetRequest() const;
    // Applies every item of the reply that is in the page's table, asked for or not; returns the items read.
    int ApplyReply(std::span<const uint8_t> reply);
    std::optional<CheckFailure> Check() const;
    // The set request in set order; callers check first (values are converted as the terminal reads them).
    SetRequest BuildSetRequest() const;

    // Get flow: true when the host answered (the reply then applied); the values stay on a failure.
    bool RunGet(const Exchange& exchange);
    // Set flow: checks, encodes and sends; `failure` receives the check that failed.
    SetOutcome RunSet(const Exchange& exchange, CheckFailure* failure = nullptr);

private:
    void ApplyItem(const ItemSpec& item, std::span<const uint8_t> value);

    const PageSpec& m_spec;
    std::map<int, QString> m_fields;
    std::map<uint32_t, uint32_t> m_choices;
    int m_listEntry = -1;
    bool m_loaded = false;
};

}  // namespace jt808

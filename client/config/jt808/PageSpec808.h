#pragma once

// The five parameter pages of the JT/T 808 plug-in as tables: which identifiers a get asks for, in which order
// a set writes them, when an item is sent, how its box is checked and in which order, and how a reply item is
// applied. The windows bind their controls to these tables by control id.

#include <cstdint>
#include <span>
#include <vector>

namespace jt808 {

enum class ValueType { None, Byte, Word, Dword, String, AsReceived };
enum class SendRule { None, WhenFilled, Always, Never };
enum class CheckKind {
    None,
    Digits,           // IsDigits
    DigitsAtMost,     // IsDigits and the value not above `max`
    DigitsAboveZero,  // IsDigits and above 0: the empty box fails too
    CanonicalU32,     // IsDigits and not IsNotCanonicalU32
    HostAddress,      // IsHostAddress
};
// How a reply item reaches the page.
enum class ControlKind {
    None,
    Edit,        // one edit box: ValueToText
    Radio,       // radio group: the value held, the radio of that index checked (none when out of range)
    List,        // drop-down list: the entry whose item value is the reply's
    SplitBytes,  // two edit boxes: bits 0-7 and bits 8-15 of the value
};

struct ItemSpec {
    uint32_t id = 0;
    ValueType type = ValueType::None;
    ControlKind control = ControlKind::None;
    std::vector<int> controls;  // edit box (SplitBytes: two), the radios in value order, or the list
    int boxLimit = 0;           // characters; 0: no limit
    SendRule send = SendRule::None;
    CheckKind check = CheckKind::None;
    uint32_t max = 0;               // DigitsAtMost
    int checkOrder = 0;             // 0: not checked
    uint32_t textId = 0;            // the label text of the check's message
    uint32_t labelId = 0;           // the box's label (SplitBytes: the first box's; the second's in options)
    std::vector<uint32_t> options;  // radio captions in value order; SplitBytes: the second box's label
};

// An entry of a drop-down list: its caption (a text id, or 0 with the number itself) and its item value.
struct ListEntry {
    uint32_t textId = 0;
    uint32_t value = 0;
};

struct PageSpec {
    int navId = 0;
    int dialogId = 0;
    uint32_t captionId = 0;
    std::vector<uint32_t> getIds;
    std::vector<uint32_t> setOrder;
    std::vector<ItemSpec> items;
    std::vector<ListEntry> listEntries;  // the page's one list, if any
    int initialListEntry = -1;           // -1: no selection at start

    const ItemSpec* Item(uint32_t id) const;
    // The checked items in check order.
    std::vector<const ItemSpec*> CheckOrder() const;
};

// Message detail texts of a failed check: label + ":" + detail (+ "(>0)" for the above-zero check).
constexpr uint32_t kTextInvalid = 15000;
constexpr uint32_t kTextBadAddress = 15016;

// Navigation ids (the navigation buttons' control ids).
constexpr int kNavDevice = 1000;
constexpr int kNavCall = 1003;
constexpr int kNavVehicle = 1004;
constexpr int kNavServer = 1005;
constexpr int kNavAlarm = 1006;

const PageSpec& DevicePage();
const PageSpec& CallPage();
const PageSpec& VehiclePage();
const PageSpec& ServerPage();
const PageSpec& AlarmPage();
// The five pages in navigation order (device, call, vehicle, server, alarm).
std::span<const PageSpec* const> AllPages();
// The page of a navigation id; nullptr for any other id.
const PageSpec* PageOfNav(int navId);

}  // namespace jt808

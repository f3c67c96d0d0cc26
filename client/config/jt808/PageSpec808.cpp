/*
 * Builds the five page tables and finds entries in them. The Make functions fill a PageSpec
 * through small item builders, which set the type, send rule and text ids shared by one kind of
 * control. The page accessors build their table on the first call and return the same object from
 * then on; AllPages collects them and PageOfNav searches that collection. An id stands separately
 * in getIds, setOrder and items, so a new parameter has to be entered in each list that applies to
 * it.
 */
#include "PageSpec808.h"

#include <algorithm>
#include <array>

namespace jt808 {

namespace {

using V = ValueType;
using S = SendRule;
using C = CheckKind;
using K = ControlKind;

// `text` becomes both the check message's text and the label. A check takes effect only with an
// order above 0, because CheckOrder skips the others.
ItemSpec Edit(uint32_t id, V type, int control, int limit, S send, C check = C::None, uint32_t max = 0, int order = 0,
              uint32_t text = 0) {
    return ItemSpec{id, type, K::Edit, {control}, limit, send, check, max, order, text, text, {}};
}
// `max` comes last here, unlike in Edit, as only DigitsAtMost uses it. An empty box leaves the
// parameter out of a set.
ItemSpec Dword(uint32_t id, int control, int limit, C check, int order, uint32_t text, uint32_t max = 0) {
    return Edit(id, V::Dword, control, limit, S::WhenFilled, check, max, order, text);
}
// Takes the label apart from the check's text: 0x40 on the call page is labelled 90200, while its
// failed check names 12108.
ItemSpec Text(uint32_t id, int control, int limit, uint32_t label, C check = C::None, int order = 0,
              uint32_t text = 0) {
    ItemSpec item = Edit(id, V::String, control, limit, S::WhenFilled, check, 0, order, text);
    item.labelId = label;
    return item;
}
// A reply fills the box like any other edit box, but S::Never makes BuildSetRequest pass over the
// item.
ItemSpec Hidden(uint32_t id, int control, int limit, uint32_t label) {
    ItemSpec item = Edit(id, V::AsReceived, control, limit, S::Never);
    item.labelId = label;
    return item;
}
// The position in `radios` is the value sent, so their order matters. An untouched group is sent
// as 0, the default of Choice.
ItemSpec Radios(uint32_t id, std::vector<int> radios, uint32_t label, std::vector<uint32_t> captions) {
    return ItemSpec{id, V::Dword, K::Radio, std::move(radios),  0, S::Always, C::None, 0,
                    0,  0,        label,    std::move(captions)};
}
ItemSpec ListItem(uint32_t id, V type, int list, uint32_t label) {
    return ItemSpec{id, type, K::List, {list}, 0, S::Always, C::None, 0, 0, 0, label, {}};
}

PageSpec MakeDevicePage() {
    PageSpec p;
    p.navId = kNavDevice;
    p.dialogId = 1002;
    p.captionId = 14001;
    // 0x01 to 0x07, 0x20 and 0x21 are set but not asked for; ApplyReply still takes them when a
    // reply carries them.
    p.getIds = {0x81, 0x82, 0x83, 0x84};
    p.setOrder = {0x81, 0x82, 0x83, 0x84, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x20, 0x21};
    // The check order differs from the table order: after 0x81, 0x82 and 0x01 it goes on with 0x07
    // and then 0x03.
    p.items = {
        Edit(0x81, V::Word, 1031, 5, S::WhenFilled, C::DigitsAtMost, 65535, 1, 12044),
        Edit(0x82, V::Word, 1033, 5, S::WhenFilled, C::DigitsAtMost, 65535, 2, 12045),
        Text(0x83, 1035, 10, 12046),
        ListItem(0x84, V::Byte, 1336, 12047),
        Dword(0x01, 1211, 3, C::Digits, 3, 13000),
        Dword(0x02, 1195, 3, C::Digits, 8, 12161),
        Dword(0x03, 1199, 3, C::Digits, 5, 12162),
        Dword(0x04, 1016, 3, C::Digits, 9, 12163),
        Dword(0x05, 1209, 3, C::Digits, 6, 12164),
        Dword(0x06, 1206, 3, C::Digits, 7, 12165),
        Dword(0x07, 1210, 3, C::Digits, 4, 12166),
        Radios(0x20, {1219, 1220, 1221}, 12086, {12087, 12088, 12089}),
        Radios(0x21, {1223, 1224}, 12090, {12091, 12092}),
    };
    p.listEntries = {{16700, 1}, {16701, 2}, {16702, 3}, {16703, 4}, {12052, 9}};
    // The first entry is selected from the start, so a set before any get sends 1 for 0x84.
    p.initialListEntry = 0;
    return p;
}

PageSpec MakeCallPage() {
    PageSpec p;
    p.navId = kNavCall;
    p.dialogId = 1007;
    p.captionId = 14002;
    p.getIds = {0x45, 0x46, 0x47, 0x48, 0x49, 0x70, 0x71, 0x72, 0x73, 0x74};
    p.setOrder = {0x45, 0x46, 0x47, 0x48, 0x49, 0x70, 0x71, 0x72, 0x73, 0x74, 0x40, 0x41, 0x42, 0x43, 0x44};
    // Ten characters can hold numbers above 4294967295, so 0x46 and 0x47 need the 32-bit check.
    // 0x40 to 0x44 accept digits only but travel as strings, which keeps leading zeros.
    p.items = {
        Radios(0x45, {1082, 1083}, 12059, {12060, 12061}),
        Dword(0x46, 1084, 10, C::CanonicalU32, 1, 12062),
        Dword(0x47, 1088, 10, C::CanonicalU32, 2, 12063),
        Text(0x48, 1091, 12, 12064),
        Text(0x49, 1094, 12, 12065),
        // Sent only with a quality chosen: without one the terminal would be told 4294967295.
        ListItem(0x70, V::Dword, 1329, 12067),
        Dword(0x71, 1097, 3, C::DigitsAtMost, 3, 12068, 255),
        Dword(0x72, 1104, 3, C::DigitsAtMost, 4, 12069, 127),
        Dword(0x73, 1102, 3, C::DigitsAtMost, 5, 12070, 127),
        Dword(0x74, 1103, 3, C::DigitsAtMost, 6, 12071, 255),
        Text(0x40, 1259, 12, 90200, C::Digits, 7, 12108),
        Text(0x41, 1257, 12, 90201, C::Digits, 11, 12109),
        Text(0x42, 1260, 12, 90202, C::Digits, 9, 12110),
        Text(0x43, 1095, 12, 90203, C::Digits, 8, 12111),
        Text(0x44, 1261, 12, 90204, C::Digits, 10, 12112),
    };
    // Entry 0 holds 1 and entry 9 holds 10. initialListEntry stays -1, so an unknown value in a
    // reply clears the selection.
    for (uint32_t i = 1; i <= 10; ++i) p.listEntries.push_back({0, i});
    return p;
}

PageSpec MakeVehiclePage() {
    PageSpec p;
    p.navId = kNavVehicle;
    p.dialogId = 1009;
    p.captionId = 14005;
    p.getIds = {0x55, 0x56, 0x80, 0x57, 0x58, 0x59, 0x5A, 0x27, 0x28,
                0x29, 0x22, 0x5B, 0x5C, 0x2C, 0x2D, 0x2E, 0x2F, 0x30};
    p.setOrder = {0x55, 0x56, 0x80, 0x57, 0x58, 0x59, 0x5A, 0x27, 0x28, 0x29, 0x22, 0x2C, 0x2D, 0x2E, 0x2F, 0x30};
    // DigitsAboveZero refuses an empty box, so those boxes must be filled before a set goes out,
    // although their send rule is WhenFilled. Nine digits stay below the 32-bit limit.
    p.items = {
        Dword(0x55, 1181, 3, C::DigitsAtMost, 1, 16500, 300),
        Dword(0x56, 1183, 9, C::Digits, 12, 16501),
        Dword(0x80, 1182, 9, C::Digits, 11, 16502),
        Dword(0x57, 1138, 9, C::Digits, 3, 12017),
        Dword(0x58, 1141, 9, C::Digits, 6, 12018),
        Dword(0x59, 1140, 9, C::Digits, 9, 12019),
        Dword(0x5A, 1142, 9, C::Digits, 8, 12020),
        Dword(0x27, 1151, 9, C::DigitsAboveZero, 14, 12022),
        Dword(0x28, 1154, 9, C::DigitsAboveZero, 16, 12023),
        Dword(0x29, 1157, 9, C::DigitsAboveZero, 5, 12024),
        Dword(0x22, 1161, 9, C::DigitsAboveZero, 7, 16503),
        Dword(0x2C, 1166, 9, C::DigitsAboveZero, 4, 12026),
        Dword(0x2D, 1168, 9, C::DigitsAboveZero, 10, 12027),
        Dword(0x2E, 1167, 9, C::DigitsAboveZero, 13, 12029),
        Dword(0x2F, 1169, 9, C::DigitsAboveZero, 15, 12030),
        Dword(0x30, 1175, 3, C::DigitsAtMost, 2, 12031, 180),
        Hidden(0x5B, 1186, 5, 16200),
        Hidden(0x5C, 1189, 5, 16201),
    };
    return p;
}

PageSpec MakeServerPage() {
    PageSpec p;
    p.navId = kNavServer;
    p.dialogId = 1010;
    p.captionId = 14004;
    for (uint32_t id = 0x10; id <= 0x19; ++id) p.getIds.push_back(id);
    p.setOrder = p.getIds;
    // No box limit is given for the strings, so their length is bounded only by the byte limit in
    // BuildSetRequest. 0x13 and 0x17 are sent Always and must pass the address check first.
    p.items = {
        Text(0x10, 1163, 0, 90210),
        Text(0x11, 1161, 0, 90211),
        Text(0x12, 1166, 0, 90212),
        Edit(0x13, V::String, 1168, 0, S::Always, C::HostAddress, 0, 1, 12144),
        Text(0x14, 1170, 0, 90214),
        Text(0x15, 1172, 0, 90215),
        Text(0x16, 1174, 0, 90216),
        Edit(0x17, V::String, 1176, 0, S::Always, C::HostAddress, 0, 2, 12148),
        Dword(0x18, 1015, 5, C::DigitsAtMost, 3, 12127, 65535),
        Dword(0x19, 1016, 5, C::DigitsAtMost, 4, 12128, 65535),
    };
    // The labels of the server page are its own texts, not the texts of the check messages.
    const uint32_t labels[] = {90210, 90211, 90212, 90213, 90214, 90215, 90216, 90217, 90218, 90219};
    // Labels are matched by position, so `labels` needs one entry per item in the same order, or
    // the loop reads past its end. For 0x13 this replaces label 12144 with 90213, while its check
    // text stays 12144.
    for (size_t i = 0; i < p.items.size(); ++i) p.items[i].labelId = labels[i];
    return p;
}

PageSpec MakeAlarmPage() {
    PageSpec p;
    p.navId = kNavAlarm;
    p.dialogId = 1012;
    p.captionId = 14000;
    p.getIds = {0x50, 0x51, 0x52, 0x53, 0x54, 0x31, 0x5D, 0x5E};
    // 0x5D and 0x5E are asked for but not listed here, in line with their S::Never.
    p.setOrder = {0x50, 0x51, 0x52, 0x53, 0x54, 0x31};
    p.items = {
        Dword(0x50, 1200, 9, C::Digits, 1, 12003),
        Dword(0x51, 1202, 9, C::Digits, 6, 12004),
        Dword(0x52, 1206, 9, C::Digits, 2, 12005),
        Dword(0x53, 1208, 9, C::Digits, 5, 12006),
        Dword(0x54, 1207, 9, C::Digits, 4, 12007),
        Edit(0x31, V::Word, 1215, 5, S::WhenFilled, C::DigitsAtMost, 65535, 3, 16603),
        ItemSpec{0x5D, V::AsReceived, K::SplitBytes, {1217, 1219}, 9, S::Never, C::None, 0, 0, 0, 16302, {16303}},
        Hidden(0x5E, 1221, 9, 16304),
    };
    return p;
}

}  // namespace

// The pointer leads into `items` and is valid only as long as that vector is neither changed nor
// destroyed.
const ItemSpec* PageSpec::Item(uint32_t id) const {
    const auto it = std::find_if(items.begin(), items.end(), [id](const ItemSpec& item) { return item.id == id; });
    return it == items.end() ? nullptr : &*it;
}

std::vector<const ItemSpec*> PageSpec::CheckOrder() const {
    std::vector<const ItemSpec*> checked;
    for (const ItemSpec& item : items)
        if (item.checkOrder > 0) checked.push_back(&item);
    // std::sort does not keep equal elements in place, so the order numbers within a page must
    // differ for a fixed sequence.
    std::sort(checked.begin(), checked.end(),
              [](const ItemSpec* a, const ItemSpec* b) { return a->checkOrder < b->checkOrder; });
    return checked;
}

// The static is built once and lives until the program ends, which lets CPage808 hold a reference
// to it.
const PageSpec& DevicePage() {
    static const PageSpec page = MakeDevicePage();
    return page;
}
const PageSpec& CallPage() {
    static const PageSpec page = MakeCallPage();
    return page;
}
const PageSpec& VehiclePage() {
    static const PageSpec page = MakeVehiclePage();
    return page;
}
const PageSpec& ServerPage() {
    static const PageSpec page = MakeServerPage();
    return page;
}
const PageSpec& AlarmPage() {
    static const PageSpec page = MakeAlarmPage();
    return page;
}

std::span<const PageSpec* const> AllPages() {
    // Static because the returned span only points at the array; a local one would be gone after
    // the return.
    static const std::array<const PageSpec*, 5> pages = {&DevicePage(), &CallPage(), &VehiclePage(), &ServerPage(),
                                                         &AlarmPage()};
    return pages;
}

const PageSpec* PageOfNav(int navId) {
    for (const PageSpec* page : AllPages())
        if (page->navId == navId) return page;
    return nullptr;
}

}  // namespace jt808

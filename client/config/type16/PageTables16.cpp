// The tables of the eight type-16 pages: controls, limits, reading order and request order.

#include "PageSpec.h"

#include "config/ParamText.h"

namespace config {

namespace {

// The position is the value: 0 shows text 11001 and 1 shows text 11000. Swapping them would
// reverse the meaning of each list that uses this table.
const std::vector<ListEntry> kNoYes{{"", 11001}, {"", 11000}};
// The index is the bit: 2088 is bit 0 (CH1), 2093 bit 1 (CH2), 2098 bit 7 (CH8). The ids do not
// ascend, and sorting them would attach them to other channels.
const std::vector<int> kChannelBoxes{2088, 2093, 2089, 2091, 2090, 2094, 2092, 2098};

// Base of the builders below. What it does not set keeps the PageItem defaults: no group, no
// length limit, no range and no permission to be empty.
PageItem Item(const char* attribute, ItemKind kind, int controlId) {
    PageItem item;
    item.attribute = attribute;
    item.kind = kind;
    item.controlId = controlId;
    return item;
}

// An empty entries list leaves the combo box for the page class to fill. The vector arrives by
// value, so moving it leaves a shared table such as kNoYes intact.
PageItem List(const char* attribute, int id, int labelControlId, uint32_t labelId, std::vector<ListEntry> entries) {
    PageItem item = Item(attribute, ItemKind::List, id);
    item.labelControlId = labelControlId;
    item.labelId = labelId;
    item.entries = std::move(entries);
    return item;
}

// maxLength is enforced by the line edit, which also cuts a longer text set from a reply;
// CheckValues does not look at it.
PageItem Text(const char* attribute, int id, int labelControlId, uint32_t labelId, int maxLength) {
    PageItem item = Item(attribute, ItemKind::Text, id);
    item.labelControlId = labelControlId;
    item.labelId = labelId;
    item.maxLength = maxLength;
    return item;
}

// A digits-only field whose value lies in min..max (max < min: any).
PageItem Digits(const char* attribute, int id, int labelControlId, uint32_t labelId, int maxLength, int64_t min,
                int64_t max, uint32_t rangeLabelId = 0) {
    // The digits flag restricts typing, the range is tested only at a SET. HardDisk takes two
    // digits, so 45 can be typed but its range 1..30 refuses it.
    PageItem item = Text(attribute, id, labelControlId, labelId, maxLength);
    item.digits = true;
    item.min = min;
    item.max = max;
    // With 0 no hint is made. The hint's own control id stays 0 here.
    item.rangeLabelId = rangeLabelId;
    return item;
}

// groupId is the id of the box around the channels, and labelId its title, so there is no separate
// label control. The check boxes take their ids from kChannelBoxes.
PageItem Mask(const char* attribute, int groupId, uint32_t labelId) {
    PageItem item = Item(attribute, ItemKind::Mask, groupId);
    item.labelId = labelId;
    item.boxIds = kChannelBoxes;
    return item;
}

// Runs after the items' own checks, which let an empty Password pass. Type 1 with an empty
// password is refused here, type 0 with one is accepted. An unchosen type (-1) does not get this
// far, because CheckValues has already refused the list.
bool WifiPasswordRule(const PageValues& values) {
    return values.Choice("PassType") == 0 || !values.Text("Password").isEmpty();
}

}  // namespace

// Reading and request orders differ: Channel is third in the reply but fourth in the SET.
// PowerOffDelay and PreviewDelay have no range, so only their four and three digits limit them.
// Language's text ids do not ascend; the position is the value, so 1 stands for text 20009.
const PageSpec& SystemPageSpec() {
    // The initialiser is positional: key, dialog id, items, GET text, selectors, reading order,
    // SET format, SET order. A field added in the middle of PageSpec would shift all these tables.
    // The object is built at the first call, and later calls return the same one.
    static const PageSpec spec{
        0,
        2001,
        {List("Standard", 2008, 2013, 20000, {{"PAL"}, {"NTSC"}}), List("CoverDevice", 2009, 2014, 20001, kNoYes),
         List("Language", 2012, 2016, 20003, {{"", 20007}, {"", 20009}, {"", 20008}}),
         List("BootWay", 2018, 2017, 20006, {{"ACC"}, {"", 20010}}),
         Digits("PowerOffDelay", 2023, 2015, 20002, 4, 0, -1, 20011),
         Digits("HardDisk", 2020, 2019, 20004, 2, 1, 30, 20012),
         Digits("PreviewDelay", 2022, 2021, 20005, 3, 0, -1, 20013),
         Digits("GpsInterval", 2028, 2027, 20800, 3, 0, 600, 20801), Mask("Channel", 2109, 20930)},
        kSystemGet,
        {},
        {"Standard=", "CoverDevice=", "Channel=", "Language=", "BootWay=", "PowerOffDelay", "HardDisk", "PreviewDelay",
         "GpsInterval"},
        kSystemSetFormat,
        {"Standard", "CoverDevice", "PowerOffDelay", "Channel", "Language", "HardDisk", "PreviewDelay", "BootWay",
         "GpsInterval"},
    };
    return spec;
}

// The names are keys that must agree letter for letter between the items, both order lists and the
// reply, so ProducNumber has to be spelled this way throughout. LineNumber needs ten characters
// for 2147483647; 2147483648 also fits the field but fails the range. No text here may be empty,
// so one blank field refuses the SET.
const PageSpec& VehiclePageSpec() {
    static const PageSpec spec{
        1,
        2002,
        {Text("VehicleIDNO", 2021, 2026, 20100, 14), Text("VehicleName", 2022, 2027, 20101, 14),
         Text("VehicleNumber", 2023, 2028, 20102, 10), Digits("LineNumber", 2024, 2029, 20103, 10, 0, 2147483647),
         Text("ProducNumber", 2025, 2030, 20104, 14)},
        kVehicleGet,
        {},
        {"VehicleIDNO", "VehicleName", "VehicleNumber", "LineNumber", "ProducNumber"},
        kVehicleSetFormat,
        {"VehicleIDNO", "VehicleName", "VehicleNumber", "LineNumber", "ProducNumber"},
    };
    return spec;
}

// Channel and CodeStream go into the GET as positions, so CH1 with the first stream asks for 0 and
// 0. Both are also read from the reply, after which the selectors show what the device reported,
// not what was asked.
const PageSpec& VideoPageSpec() {
    // Channel, resolution, bit rate and frame rate are filled by the page (channel count, stream, standard).
    static const PageSpec spec{
        2,
        2003,
        {List("Channel", 1001, 1006, 20014, {}), List("StreamType", 1002, 2032, 20200, {{"", 20207}, {"", 20206}}),
         List("CodeStream", 1003, 2033, 20202, {{"", 12064}, {"", 12059}}), List("Resolution", 1004, 1009, 20201, {}),
         List("CodeRateType", 1008, 2036, 20203, {{"", 20208}, {"", 20209}}), List("CodeRate", 1005, 2034, 20204, {}),
         List("VideoFrame", 1007, 2035, 20205, {})},
        kVideoGetFormat,
        {"Channel", "CodeStream"},
        {"Channel=", "StreamType=", "Resolution=", "CodeStream=", "CodeRateType=", "CodeRate=", "VideoFrame="},
        kVideoSetFormat,
        {"Channel", "StreamType", "Resolution", "CodeStream", "CodeRateType", "CodeRate", "VideoFrame"},
    };
    return spec;
}

// An item of a server's group box; an address field gets the group's hint.
PageItem InGroup(PageItem item, int group, int hintControlId = 0) {
    // item is the function's own copy, so the builders' results can be wrapped in place.
    item.group = group;
    // The three address fields share hint text 20312 and differ only in the hint's control id;
    // with 0 the item keeps what its builder set.
    if (hintControlId != 0) {
        item.rangeLabelId = 20312;
        item.rangeLabelControlId = hintControlId;
    }
    return item;
}

// Ports have five digits and the range 0..65535, so 70000 can be typed but is refused at the SET.
// Address fields hold at most 19 characters and have no format check beyond the plain-text rule.
const PageSpec& NetworkPageSpec() {
    // The three servers in their boxes: the authentication centre on the left, the service and control centres
    // above each other on the right.
    enum { kAuthentication, kService, kControl };
    // The enum values are indexes into the group boxes that end this table: 0 is box 2046, 1 is
    // 2049, 2 is 2077, so both must be reordered together. Box 2046 spans rows 0 and 1 of column
    // 0; the others take one row each in column 1. The nullptr and false before them only fill
    // extraCheck and quiet to reach the groups by position.
    static const PageSpec spec{
        3,
        2004,
        {InGroup(List("qz_DynamicStream", 2037, 2042, 20301, kNoYes), kAuthentication),
         InGroup(List("qz_Picture", 2038, 2041, 20306, kNoYes), kAuthentication),
         InGroup(List("qz_Domain", 2036, 2039, 20300, kNoYes), kAuthentication),
         InGroup(Text("qz_Center", 2033, 2040, 20302, 19), kAuthentication, 2081),
         InGroup(Digits("qz_CtrlPort", 2034, 2043, 20304, 5, 0, 65535), kAuthentication),
         InGroup(Digits("qz_DataPort", 2035, 2044, 20305, 5, 0, 65535), kAuthentication),
         InGroup(List("wvq_Domain", 2052, 2051, 20300, kNoYes), kService),
         InGroup(Text("wvq_Center", 2045, 2053, 20307, 19), kService, 2079),
         InGroup(Digits("wvq_CtrlPort", 2047, 2048, 20304, 5, 0, 65535), kService),
         InGroup(List("dq_Domain", 2075, 2074, 20300, kNoYes), kControl),
         InGroup(Text("dq_Center", 2071, 2076, 20309, 19), kControl, 2080),
         InGroup(Digits("dq_OrderPort", 2072, 2073, 20311, 5, 0, 65535), kControl)},
        kNetworkGet,
        {},
        {"qz_Domain=", "qz_DynamicStream=", "qz_Picture=", "wvq_Domain=", "dq_Domain=", "qz_Center", "qz_CtrlPort",
         "qz_DataPort", "dq_Center", "dq_OrderPort", "wvq_Center", "wvq_CtrlPort"},
        kNetworkSetFormat,
        {"qz_Domain", "qz_Center", "qz_CtrlPort", "qz_DataPort", "qz_DynamicStream", "qz_Picture", "wvq_Domain",
         "wvq_Center", "wvq_CtrlPort", "dq_Domain", "dq_Center", "dq_OrderPort"},
        nullptr,
        false,
        {{2046, 20303, 0, 0, 2}, {2049, 20308, 0, 1}, {2077, 20310, 1, 1}},
    };
    return spec;
}

// PassType's positions are tied to code: 0 lifts the demand for a password, and CDlgWifiSetup
// enables Authentication and Encryption at 2. CheckValues knows nothing of disabled controls, so
// those two lists need a choice even when greyed. The attribute "Mask" is a text here, not a set
// of check boxes.
const PageSpec& WifiPageSpec() {
    // The builders have no parameter for mayBeEmpty, so the table is finished inside a lambda
    // before it becomes const.
    static const PageSpec spec = [] {
        PageSpec s{
            4,
            2005,
            {List("Enable", 2052, 2051, 20400, kNoYes), List("IpType", 2082, 2081, 20409, {{"", 20410}, {"", 20411}}),
             Text("Ip", 2053, 2056, 20401, 0), Text("Mask", 2057, 2058, 20402, 0),
             Text("Gateway", 2059, 2060, 20403, 0), Text("Essid", 2061, 2062, 20404, 16),
             List("PassType", 2071, 2064, 20405, {{"", 20412}, {"WEP"}, {"WPA-PSK/WPA2-PSK"}}),
             Text("Password", 2065, 2066, 20406, 29),
             List("Authentication", 2068, 2067, 20407, {{"WPA-PSK"}, {"WPA2-PSK"}}),
             List("Encryption", 2070, 2069, 20408, {{"TKIP"}, {"AES"}})},
            kWifiGet,
            {},
            {"Enable=", "IpType=", "PassType=", "Authentication=", "Encryption=", "Essid", "Gateway", "Mask",
             "Password", "Ip"},
            kWifiSetFormat,
            {"Enable", "Ip", "Mask", "Gateway", "Essid", "IpType", "PassType", "Password", "Authentication",
             "Encryption"},
            &WifiPasswordRule,
        };
        // The flag works both ways: ParseReply accepts these two empty from the device and
        // CheckValues lets them be sent empty. An empty Mask, Gateway or Essid still refuses the
        // SET.
        for (PageItem& item : s.items) {
            // Wrapping one side in std::string compares the characters; two plain char pointers
            // would compare addresses.
            if (item.attribute == std::string("Ip") || item.attribute == std::string("Password"))
                item.mayBeEmpty = true;
        }
        return s;
    }();
    return spec;
}

// There is no extra rule and no text may be empty, so a blank Username or Password refuses the
// whole SET. The password shares label text 20406 with the Wi-Fi page but stops at 16 characters
// instead of 29.
const PageSpec& MobilePageSpec() {
    static const PageSpec spec{
        5,
        2006,
        {List("NetType", 2058, 2059, 20500, {{"", 20504}, {"WCDMA"}, {"EVDO"}, {"TD-LTE"}}),
         Text("Username", 2055, 2060, 20501, 28), Text("Password", 2065, 2066, 20406, 16),
         Text("CenterPhone", 2056, 2061, 20502, 29), Text("AccessPoint", 2057, 2062, 20503, 32)},
        kNet3G4GGet,
        {},
        {"NetType=", "AccessPoint", "CenterPhone", "Username", "Password"},
        kNet3G4GSetFormat,
        {"NetType", "Username", "Password", "CenterPhone", "AccessPoint"},
    };
    return spec;
}

// DelayTime sends its position, not the number shown: "10" with unit text 20614 is 3, "10" with
// 20615 is 6. RecordChn is read as a number because its key ends in '=', while Show and Event are
// read as texts. Channel is the only selector, so each GET covers one channel.
const PageSpec& AlarmPageSpec() {
    // The channel and change-video lists are filled by the page (CH1..CH8, the channel count).
    static const PageSpec spec{
        6,
        2007,
        {List("Channel", 2063, 2070, 20014, {}), List("LevelType", 2064, 2071, 20600, {{"", 20612}, {"", 20613}}),
         List("Buzzer", 2065, 2072, 20601, {{"", 12004}, {"", 12005}}),
         List("AlarmOutput", 2066, 2073, 20602, {{"", 12004}, {"", 12005}}),
         List("AlarmOutputType", 2067, 2074, 20603, {{"", 20618}, {"", 20617}}),
         List("DelayTime", 2076, 2078, 20605,
              {{"", 20504},
               {"3", 20614},
               {"5", 20614},
               {"10", 20614},
               {"30", 20614},
               {"1", 20615},
               {"10", 20615},
               {"20", 20615},
               {"30", 20615}}),
         List("ChangeVideo", 2077, 2099, 20606, {}), Text("Show", 2096, 2079, 20607, 11),
         Text("Event", 2105, 2104, 20608, 11), Mask("RecordChn", 2095, 20611)},
        kAlarmGetFormat,
        {"Channel"},
        {"AlarmOutput=", "AlarmOutputType=", "Buzzer=", "ChangeVideo=", "Channel=", "DelayTime=", "LevelType=", "Show",
         "Event", "RecordChn="},
        kAlarmSetFormat,
        {"Channel", "LevelType", "Show", "Event", "Buzzer", "AlarmOutput", "AlarmOutputType", "DelayTime",
         "ChangeVideo", "RecordChn"},
    };
    return spec;
}

// TimeOut has no range, so its two digits allow 0 to 99, but an empty field refuses the SET. The
// nullptr stands for extraCheck, so that the true after it lands on quiet.
const PageSpec& StopTimePageSpec() {
    static const PageSpec spec{
        7,
        1017,
        {List("Enable", 2052, 2051, 20400, kNoYes), Digits("TimeOut", 1045, 1043, 12082, 2, 0, -1, 20619)},
        kTimeoutGet,
        {},
        {"Enable=", "TimeOut"},
        kTimeoutSetFormat,
        {"Enable", "TimeOut"},
        nullptr,
        /*quiet=*/true,
    };
    return spec;
}

}  // namespace config

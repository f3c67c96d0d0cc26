/*
 * Plays a device whose settings are read and written through short tagged texts. Answer splits a
 * request into group, direction and attributes, builds a storage key from the group and its
 * selector attributes, then stores what was sent or replies with the stored values of the names
 * asked for. AnswerBody does the same for a whole request body through AnswerParamBlock. Values
 * and reply knobs share m_lock, while parsing works on local data before the lock is taken.
 */
#include "ConfigDevice16.h"

#include <algorithm>
#include <cstring>

#include "ParamBlock.h"

namespace platsim {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Group base and action of a request ("VIDEO", get) from "<Parameter><VIDEO_GET ...".
bool ParseGroup(const std::string& text, std::string* base, bool* get) {
    const std::string head = "<Parameter><";
    // The head must open the text exactly; a leading blank already makes Answer return nothing.
    if (text.compare(0, head.size(), head) != 0) return false;
    size_t end = head.size();
    while (end < text.size() && !IsBlank(text[end]) && text[end] != '>') ++end;
    const std::string group = text.substr(head.size(), end - head.size());
    // This name carries its action in front, so the suffix test below would miss it.
    if (group == "GET_INITPARAM") {
        *base = "INITPARAM";
        *get = true;
        return true;
    }
    for (const char* suffix : {"_GET", "_SET"}) {
        // The length test asks for at least one character before the suffix, so a bare "_GET" is
        // refused. "WIFI_SET" gives base "WIFI" and a set.
        if (group.size() > 4 && group.compare(group.size() - 4, 4, suffix) == 0) {
            *base = group.substr(0, group.size() - 4);
            *get = suffix[1] == 'G';
            return true;
        }
    }
    return false;
}

// Selectors say which copy of a group is meant, and their order here is their order in the key. A
// group not listed keeps one set of values for all requests.
std::vector<std::string> SelectorsOf(const std::string& base) {
    if (base == "VIDEO") return {"Channel", "CodeStream"};
    if (base == "ALARM") return {"Channel"};
    if (base == "NET3G4G_OTHER") return {"Other"};
    return {};
}

}  // namespace

// VIDEO, ALARM and NET3G4G_OTHER start with no values, so their attributes read "0" until
// something is stored.
CConfigDevice16::CConfigDevice16() {
    m_values["INITPARAM"] = {{"ChannelCount", "8"}, {"Standard", "0"}};
    m_values["SYSTEMPARAM"] = {{"Standard", "0"},     {"CoverDevice", "0"}, {"PowerOffDelay", "5"},
                               {"Channel", "255"},    {"Language", "0"},    {"HardDisk", "10"},
                               {"PreviewDelay", "3"}, {"BootWay", "0"},     {"GpsInterval", "30"}};
    m_values["VEHICLEINFO"] = {{"VehicleIDNO", "Q16001"},
                               {"VehicleName", "Van 31"},
                               {"VehicleNumber", "Van 31"},
                               {"LineNumber", "31"},
                               {"ProducNumber", "QZ-16-0001"}};
    m_values["NETWORK"] = {{"qz_Domain", "0"},      {"qz_Center", "127.0.0.1"},  {"qz_CtrlPort", "6608"},
                           {"qz_DataPort", "6609"}, {"qz_DynamicStream", "1"},   {"qz_Picture", "0"},
                           {"wvq_Domain", "0"},     {"wvq_Center", "127.0.0.1"}, {"wvq_CtrlPort", "6610"},
                           {"dq_Domain", "0"},      {"dq_Center", "127.0.0.1"},  {"dq_OrderPort", "6611"}};
    m_values["WIFI"] = {
        {"Enable", "1"},         {"Ip", "192.168.1.20"}, {"Mask", "255.255.255.0"}, {"Gateway", "192.168.1.1"},
        {"Essid", "depot"},      {"IpType", "0"},        {"PassType", "1"},         {"Password", "depot-key"},
        {"Authentication", "0"}, {"Encryption", "0"}};
    m_values["NET3G4G"] = {{"NetType", "0"},
                           {"Username", "card"},
                           {"Password", "card"},
                           {"CenterPhone", "*99#"},
                           {"AccessPoint", "cmnet"}};
    m_values["TIMEOUT"] = {{"Enable", "1"}, {"TimeOut", "30"}};
}

// Finds each '=', then looks back for the name and ahead for the quoted value: <VIDEO_GET Channel
// = "1" > yields (Channel, 1). Repeated names are kept and entities are not decoded.
std::vector<std::pair<std::string, std::string>> CConfigDevice16::Attributes(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> attrs;
    size_t i = 0;
    while (i < text.size()) {
        const size_t eq = text.find('=', i);
        if (eq == std::string::npos) break;
        // The walk back stops at i, just past the previous closing quote, so A="1"B="2" still
        // yields B.
        size_t nameEnd = eq;
        while (nameEnd > i && IsBlank(text[nameEnd - 1])) --nameEnd;
        size_t nameStart = nameEnd;
        while (nameStart > i && !IsBlank(text[nameStart - 1]) && text[nameStart - 1] != '<') --nameStart;
        size_t open = eq + 1;
        while (open < text.size() && IsBlank(text[open])) ++open;
        // An '=' without a quoted value is passed over: A=1 B="2" yields only B.
        if (open >= text.size() || text[open] != '"') {
            i = eq + 1;
            continue;
        }
        const size_t close = text.find('"', open + 1);
        if (close == std::string::npos) break;
        attrs.emplace_back(text.substr(nameStart, nameEnd - nameStart), text.substr(open + 1, close - open - 1));
        // Resuming after the closing quote keeps an '=' inside a value from being read as another
        // attribute.
        i = close + 1;
    }
    return attrs;
}

// A missing selector counts as "0", so VIDEO with only CodeStream="1" maps to "VIDEO/0/1",
// whatever the attribute order.
std::string CConfigDevice16::GroupKey(const std::string& base,
                                      const std::vector<std::pair<std::string, std::string>>& attrs) {
    std::string key = base;
    for (const std::string& selector : SelectorsOf(base)) {
        const auto it = std::find_if(attrs.begin(), attrs.end(), [&](const auto& a) { return a.first == selector; });
        key += "/" + (it != attrs.end() ? it->second : std::string("0"));
    }
    return key;
}

// Any group name with a known suffix is accepted; a GET for an unknown group or attribute answers
// "0" rather than failing.
std::optional<std::string> CConfigDevice16::Answer(const std::string& request) {
    std::string base;
    bool get = false;
    if (!ParseGroup(request, &base, &get)) return std::nullopt;
    auto attrs = Attributes(request);
    // Action is part of the protocol, not a setting: left in, a SET would store it and a GET reply
    // would carry it twice.
    std::erase_if(attrs, [](const auto& a) { return a.first == "Action"; });
    const std::vector<std::string> selectors = SelectorsOf(base);
    const auto isSelector = [&](const std::string& name) {
        return std::find(selectors.begin(), selectors.end(), name) != selectors.end();
    };
    const std::string key = GroupKey(base, attrs);
    std::lock_guard<std::mutex> lock(m_lock);
    if (!get) {
        // A SET merges: names it does not send keep their values. It stores even when the knob
        // makes the reply report a failure.
        for (const auto& [name, value] : attrs) m_values[key][name] = value;
        // The system page's standard is the device's.
        if (base == "SYSTEMPARAM" && m_values[key].count("Standard"))
            m_values["INITPARAM"]["Standard"] = m_values[key]["Standard"];
        return "<Parameter><" + base + "_SET Result=\"" + m_result + "\" ></Parameter>";
    }
    std::string reply =
        "<Parameter><" + (base == "INITPARAM" ? std::string("GET_INITPARAM") : base + "_GET") + " Action=\"get\"";
    // Only the reply's order changes, as the key has already been formed.
    if (m_reversed) std::reverse(attrs.begin(), attrs.end());
    // Indexing creates an empty group for a key not seen before, so this read can change the map
    // and needs the lock.
    const auto& stored = m_values[key];
    for (const auto& [name, value] : attrs) {
        if (name == m_leftOut) continue;
        std::string answer = value;
        // Selectors echo the request, so a GET for Channel="2" names channel 2 even when nothing
        // is stored for it.
        if (!isSelector(name)) {
            const auto it = stored.find(name);
            answer = it != stored.end() ? it->second : "0";
        }
        // Done after the lookup, so it can empty a selector as well; the name stays in the reply
        // as Name="", unlike a left-out one.
        if (name == m_emptied) answer.clear();
        reply += " " + name + "=\"" + answer + "\"";
    }
    return reply + " ></Parameter>";
}

std::optional<std::vector<uint8_t>> CConfigDevice16::AnswerBody(std::span<const uint8_t> requestBody) {
    return AnswerParamBlock(requestBody, [this](const std::string& request) { return Answer(request); });
}

std::string CConfigDevice16::Value(const std::string& group, const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_lock);
    // Uses find so that asking does not create groups. An absent value and a stored empty one both
    // return an empty text.
    const auto g = m_values.find(group);
    if (g == m_values.end()) return {};
    const auto v = g->second.find(name);
    return v != g->second.end() ? v->second : std::string();
}

// Takes the full key, such as "VIDEO/0/1". Unlike a SET request, setting SYSTEMPARAM's Standard
// here does not copy it to INITPARAM.
void CConfigDevice16::SetValue(const std::string& group, const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_values[group][name] = value;
}

void CConfigDevice16::SetReversedOrder(bool reversed) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_reversed = reversed;
}

void CConfigDevice16::SetLeftOut(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_leftOut = name;
}

void CConfigDevice16::SetEmptied(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_emptied = name;
}

// Affects only replies to a SET; a GET reply carries no result.
void CConfigDevice16::SetResult(const std::string& result) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_result = result;
}

}  // namespace platsim

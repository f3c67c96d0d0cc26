/*
 * Reads values out of a URL query and builds the fleet report page from them. The session and
 * language lookups both go through QueryValue, and WebClientPage uses the language to choose its
 * set of texts. The functions hold no state, and the session is not checked in WebClientPage, so
 * the caller has to do that first.
 */
#include "WebClientPages.h"

namespace platsim {

// Walks the pairs between '&' signs and returns the first whose whole name equals key. For
// "a=1&lang=chinese" and "lang", the first pair ends at 3, the next starts at 4 and its '=' sits
// at 4, which gives "chinese". Percent escapes are returned undecoded, and a pair without '=' is
// skipped.
std::string QueryValue(const std::string& query, const std::string& key) {
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos && pair.compare(0, equals, key) == 0) return pair.substr(equals + 1);
        start = end + 1;
    }
    return {};
}

std::string QuerySession(const std::string& query) {
    const std::string session = QueryValue(query, "userSession");
    // A "userSession" that is present but empty also falls through to the other spelling.
    return session.empty() ? QueryValue(query, "uesrSession") : session;
}

namespace {

// Each input character is handled once, so the '&' of an entity written here is not escaped again.
// Fleet names need this before they go between tags.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

bool IsChineseQuery(const std::string& query) {
    return QueryValue(query, "lang") == "chinese";
}

std::string WebClientPage(const std::string& query, const CFleet& fleet) {
    struct Texts {
        const char* lang;
        const char* title;
        const char* countBefore;
        const char* countAfter;
        const char* vehicle;
        const char* idno;
        const char* devices;
    };
    // The count sentence is split around the number because the word order differs between the
    // languages.
    static constexpr Texts kEnglish{"en", "Web client", "Fleet report: ", " vehicles.", "Vehicle", "IDNO", "Devices"};
    static constexpr Texts kChinese{"zh", "网页客户端", "车队报表：共 ", " 辆车。", "车辆", "车辆编号", "设备"};
    const Texts& t = IsChineseQuery(query) ? kChinese : kEnglish;
    std::string rows;
    for (const Vehicle& vehicle : fleet.vehicles) {
        std::string devices;
        for (const Device& device : vehicle.devices) devices += (devices.empty() ? "" : ", ") + Escape(device.idno);
        rows += "<tr><td>" + Escape(vehicle.name) + "</td><td>" + Escape(vehicle.idno) + "</td><td>" + devices +
                "</td></tr>";
    }
    return std::string("<!DOCTYPE html>\n<html lang=\"") + t.lang + "\"><head><meta charset=\"utf-8\"><title>" +
           t.title +
           "</title><style>body{font-family:sans-serif;margin:16px;color:#223;}h1{font-size:18px;color:#1e4676;}"
           "table{border-collapse:collapse;}td,th{border:1px solid #9ab;padding:4px 10px;text-align:left;}"
           "th{background:#e4ecf6;}</style></head><body><h1>" +
           t.title + "</h1><p>" + t.countBefore + std::to_string(fleet.vehicles.size()) + t.countAfter +
           "</p><table><tr><th>" + t.vehicle + "</th><th>" + t.idno + "</th><th>" + t.devices + "</th></tr>" + rows +
           "</table></body></html>\n";
}

}  // namespace platsim

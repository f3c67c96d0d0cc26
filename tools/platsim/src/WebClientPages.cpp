#include "WebClientPages.h"

namespace platsim {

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

std::string WebClientPage(const std::string& title) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><h1>" +
           title + "</h1><p>Signed in with the desktop client's session.</p></body></html>\n";
}

}  // namespace platsim

/*
 * Builds the request text for an HTTP command and reads the answer to it. A caller sends what
 * BuildHttpRequest returns, collects received bytes until IsResponseComplete answers true, then
 * hands the whole text to ParseHttpResponse for the status and the content. Both of these take the
 * length from GetContentLength, so they work with the same number. The functions keep no state
 * between calls.
 */
#include "HttpRequest.h"

#include <climits>
#include <cstdio>

namespace linkara {

namespace {

constexpr char kClientVersionHeader[] = "Version: Halvex6.14.0.1 20130731\r\n";
constexpr std::string_view kContentLength = "Content-Length:";
constexpr std::string_view kHeaderEnd = "\r\n\r\n";

std::string QueryPath(const char* query) {
    return query != nullptr ? std::string(query) : std::string();
}

}  // namespace

std::string FormatHttpDateLine(std::time_t t) {
    // Own name tables instead of strftime, so the process locale cannot change the text.
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm{};
    gmtime_r(&t, &tm);
    char line[200];
    // For t = 0 this gives "Date: Thu, Jan 01 1970 00:00:00 GMT" and the line end.
    std::snprintf(line, sizeof line, "Date: %s, %s %02d %04d %02d:%02d:%02d GMT\r\n", kDays[tm.tm_wday % 7],
                  kMonths[tm.tm_mon % 12], tm.tm_mday, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return line;
}

std::string BuildHttpRequest(int mainType, int subType, const char* query, const char* body) {
    // An empty body counts as none: types 1 and 2 with a null query and an empty body begin with
    // GET /1/2? HTTP/1.1.
    const bool post = body != nullptr && body[0] != '\0';
    std::string text = (post ? "POST /" : "GET /") + std::to_string(mainType) + "/" + std::to_string(subType) + "?" +
                       QueryPath(query) + " HTTP/1.1 \r\n" + FormatHttpDateLine(std::time(nullptr));
    if (post) {
        const std::string content(body);
        // The length counts bytes, not characters, so a two-byte UTF-8 letter adds 2.
        text += "Content-Length: " + std::to_string(content.size()) +
                "\r\nContent-Type: text/html;charset=utf-8\r\nConnection:Keep-Alive\r\n" + kClientVersionHeader +
                "\r\n" + content;
    } else {
        text += std::string("Connection:Keep-Alive\r\n") + kClientVersionHeader + "\r\n";
    }
    return text;
}

bool HasContentLength(std::string_view response) {
    return response.find(kContentLength) != std::string_view::npos;
}

int GetContentLength(std::string_view response) {
    const size_t at = response.find(kContentLength);
    if (at == std::string_view::npos) return 0;
    const size_t begin = at + kContentLength.size();
    const size_t end = response.find("\r\n", begin);
    if (end == std::string_view::npos) return 0;
    std::string_view value = response.substr(begin, end - begin);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    if (value.empty()) return 0;
    long long n = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return 0;
        // Capping at every digit keeps n * 10 + 9 far inside long long, however many digits come:
        // 99999999999 ends as 2147483647.
        n = std::min<long long>(n * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(n);
}

bool IsResponseComplete(std::string_view received) {
    const size_t end = received.find(kHeaderEnd);
    if (end == std::string_view::npos) return false;
    if (!HasContentLength(received)) return true;
    // With the blank line found at 60 and a length of 10, 60 + 4 + 10 = 74 bytes must have
    // arrived.
    return received.size() >= end + kHeaderEnd.size() + static_cast<size_t>(GetContentLength(received));
}

bool ParseHttpResponse(std::string_view response, HttpResponse* out) {
    const size_t at = response.find("HTTP/");
    if (at == std::string_view::npos) return false;
    // Status line: "HTTP/x.y SSS reason".
    out->status = 0;
    size_t i = response.find(' ', at);
    const size_t lineEnd = response.find("\r\n", at);
    // The space has to lie before the line end, or digits of a later header could pass for the
    // status.
    if (i != std::string_view::npos && (lineEnd == std::string_view::npos || i < lineEnd)) {
        while (i < response.size() && response[i] == ' ') ++i;
        int status = 0;
        int digits = 0;
        while (i < response.size() && digits < 3 && response[i] >= '0' && response[i] <= '9') {
            status = status * 10 + (response[i++] - '0');
            ++digits;
        }
        // "200" gives 200, while "20" is too short and gives 0.
        out->status = digits == 3 ? status : 0;
    }
    out->content.clear();
    const int length = GetContentLength(response);
    const size_t end = response.find(kHeaderEnd, at);
    if (length > 0 && end != std::string_view::npos) {
        const size_t begin = end + kHeaderEnd.size();
        out->content = std::string(response.substr(begin, static_cast<size_t>(length)));
    }
    return true;
}

}  // namespace linkara

/*
 * Performs one blocking HTTP GET through libcurl and percent-encodes text for the query part of a
 * URL. libcurl hands the body over in chunks to OnData, which appends them to the caller's string
 * and aborts once the limit would be passed. A caller gets either a complete body with status 200
 * or false with an empty string.
 */
#include "HttpFetch.h"

#include <curl/curl.h>

#include <mutex>

namespace webquill {

namespace {

void GlobalInit() {
    static std::once_flag s_once;
    // curl_global_init must run before other curl use and was not always thread-safe, so
    // concurrent first requests wait here for one initialisation.
    std::call_once(s_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    std::string* pBody = nullptr;
    size_t nMax = 0;
    bool bTooLarge = false;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // Checked before appending, so a body of exactly nMax bytes still passes.
    if (sink->pBody->size() + n > sink->nMax) {
        sink->bTooLarge = true;
        return 0;  // aborts the transfer
    }
    sink->pBody->append(data, n);
    return n;
}

}  // namespace

bool FetchText(const std::string& url, const FetchLimits& limits, std::string* pBody) {
    GlobalInit();
    pBody->clear();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return false;
    Sink sink{pBody, limits.nMaxBodyBytes, false};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for time-outs, which would disturb a multithreaded host
    // process.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.nConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.nTotalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // Redirects are not followed by default, so a 3xx answer fails here too.
    if (result != CURLE_OK || status != 200 || sink.bTooLarge) {
        pBody->clear();
        return false;
    }
    return true;
}

std::string EscapeQueryValue(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes above 127 positive for the table index: 0xC3 becomes "%C3".
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace webquill

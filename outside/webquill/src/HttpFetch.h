#pragma once

#include <cstddef>
#include <string>

namespace webquill {

// Limits of one request; tests shorten the time-outs.
struct FetchLimits {
    long nConnectTimeoutMs = 5000;
    long nTotalTimeoutMs = 20000;
    size_t nMaxBodyBytes = 1024 * 1024;  // a larger answer fails the request
};

// One GET of url. True with the body when the service answered 200 within the limits.
bool FetchText(const std::string& url, const FetchLimits& limits, std::string* pBody);

// Percent-encodes text for a query value.
std::string EscapeQueryValue(const std::string& text);

}  // namespace webquill

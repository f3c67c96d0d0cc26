// HTTP answers from a server, as the HTTP commands read them: completeness, content length, status and content.
// (What the other commands keep of their answers is linkara_pushes_fuzz's part.)

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "HttpRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    linkara::IsResponseComplete(text);
    linkara::GetContentLength(text);
    linkara::HttpResponse response;
    if (linkara::ParseHttpResponse(text, &response) && response.content.size() > size) __builtin_trap();
    return 0;
}

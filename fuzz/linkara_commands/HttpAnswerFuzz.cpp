// HTTP answers and command answer bodies from a server: completeness, content length, status and content, and
// what the commands keep of an answer body.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "HttpRequest.h"
#include "IMngCmdFixed.h"
#include "IMngCmdTransConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    linkara::IsResponseComplete(text);
    linkara::GetContentLength(text);
    linkara::HttpResponse response;
    if (linkara::ParseHttpResponse(text, &response) && response.content.size() > size) __builtin_trap();

    const std::span<const uint8_t> body(data, size);
    for (const linkara::FixedCmdLayout* layout : {&linkara::kCmdReadDevStatus, &linkara::kCmdFreePreset,
                                                  &linkara::kCmdAddMapMarker, &linkara::kCmdLatestSnapshot}) {
        linkara::CIMngCmdFixed command(*layout, "dev", {1}, nullptr);
        command.TakeAnswer(body);
        for (int i = 0; i < 6; ++i) command.ResultWord(i);
    }
    linkara::CIMngCmdTransConfig config("dev", 1, nullptr);
    config.TakeAnswer(body);
    return 0;
}

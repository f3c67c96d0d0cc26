// Feeds a device's parameter reply record, as the host hands it to the type-16 plug-in, to the reply's reader and
// reads every attribute that the pages ask for from it with both attribute readers.
//
// Input: bytes 0-3 the record's length word (little-endian, any value); the rest the record's text (bytes past
// 1024 are dropped, the record holds no more; the rest of the record is zero).

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "FuzzCheck.h"
#include "config/ParamReply.h"
#include "config/ParamText.h"

namespace {

// The attribute names of every request text the pages send, and the SET answer's Result.
std::set<std::string> Keys() {
    std::set<std::string> keys = {"Result", "Result="};
    for (const char* request : {config::kInitParamGet, config::kSystemGet, config::kVehicleGet, config::kNetworkGet,
                                config::kWifiGet, config::kNet3G4GGet, config::kTimeoutGet, config::kVideoGetFormat,
                                config::kAlarmGetFormat, config::kNet3G4GOtherGetFormat}) {
        const std::string text = request;
        for (size_t eq = text.find('='); eq != std::string::npos; eq = text.find('=', eq + 1)) {
            size_t end = eq;
            while (end > 0 && text[end - 1] == ' ') --end;
            size_t begin = end;
            while (begin > 0 && (std::isalnum(static_cast<unsigned char>(text[begin - 1])) || text[begin - 1] == '_'))
                --begin;
            if (begin < end) keys.insert(text.substr(begin, end - begin));
        }
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    static const std::set<std::string> keys = Keys();
    ParamBuf reply{};
    reply.nLength = static_cast<int>(static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                                     static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24);
    std::memcpy(reply.szParam, data + 4, std::min(size - 4, sizeof reply.szParam));

    const QByteArray text = config::ReplyText(reply);
    const qsizetype limit = reply.nLength < 0 ? 0 : std::min(reply.nLength, kParamTextBytes);
    Check(text.size() <= limit && !text.contains('\0'));
    Check(std::memcmp(text.constData(), reply.szParam, static_cast<size_t>(text.size())) == 0);

    for (const std::string& key : keys) {
        int number = -7;
        const bool hasNumber = config::GetIntAttr(text, key, &number);
        Check(hasNumber || number == -7);
        QString value = QStringLiteral("untouched");
        const bool hasText = config::GetStrAttr(text, key, &value);
        Check(hasText ? !value.isEmpty() : value == QStringLiteral("untouched"));
        // A value read as text is also read as a number; an empty one only as a number.
        Check(!hasText || hasNumber);
        Check(!hasText || !value.contains(u'"'));
    }
    return 0;
}

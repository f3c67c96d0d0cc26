/*
 * Picks one of three text requests from two server bytes and converts texts to and from the bytes
 * that request carries. EncodeTextRequest cuts to the room, while TextRequestHolds measures the
 * uncut text against the same room, so it tells beforehand whether the end would be lost. The
 * bytes do not say how they were encoded, so decoding needs the request they were encoded for.
 */
#include "command/messaging/TextRequest.h"

#include <vector>

#include "foundation/StringUtil.h"
#include "model/LoginSvrInfo.h"
#include "platform/CodePage.h"

namespace {

// Buffer sizes of the three requests, the terminating zero included.
constexpr size_t kPlainRoom = 255;
constexpr size_t kExRoom = 256;
constexpr size_t kMoreExRoom = 1025;
// How much of a returned text is read back.
constexpr int kExReadChars = 2048;
constexpr int kMoreExReadChars = 1024;

// The room counts the terminating zero: 300 ASCII letters in a room of 255 come back as 254.
std::string Bounded(size_t room, const std::string& bytes, bool utf8) {
    std::vector<char> field(room, '\0');
    const size_t n = utf8 ? platform::CopyUtf8Bounded(field.data(), room, bytes)
                          : platform::CopyAnsiBounded(field.data(), room, bytes);
    return std::string(field.data(), n);
}

}  // namespace

// For example (0, 1) gives Plain, (1, 0) Ex, and both (1, 1) and (2, 0) MoreEx.
TextRequest ChooseTextRequest(uint8_t textMode, uint8_t longText) {
    if (textMode == 0) return TextRequest::Plain;
    if (textMode == 1 && longText == 0) return TextRequest::Ex;
    return TextRequest::MoreEx;
}

uint8_t CurrentTextMode() {
    return g_LoginSvrInfo.GetAppInfo().U8(model::app::kUtf8Flag);
}

uint8_t CurrentLongText() {
    return g_LoginSvrInfo.GetAppInfo().U8(model::app::kTextFlag2);
}

TextRequest CurrentTextRequest() {
    return ChooseTextRequest(CurrentTextMode(), CurrentLongText());
}

std::string EncodeTextRequest(TextRequest request, const QString& text) {
    switch (request) {
        case TextRequest::Plain:
            return Bounded(kPlainRoom, QStringToAnsi(text), false);
        case TextRequest::Ex:
            return Bounded(kExRoom, text.toStdString(), true);
        case TextRequest::MoreEx:
            break;
    }
    return Bounded(kMoreExRoom, QStringToAnsi(text), false);
}

size_t TextRequestRoom(TextRequest request) {
    switch (request) {
        case TextRequest::Plain:
            return kPlainRoom - 1;
        case TextRequest::Ex:
            return kExRoom - 1;
        case TextRequest::MoreEx:
            break;
    }
    return kMoreExRoom - 1;
}

bool TextRequestHolds(TextRequest request, const QString& text) {
    // Bytes count, not characters: 100 characters of three UTF-8 bytes each make 300 and do not
    // fit the 255 of Ex.
    const size_t bytes =
        request == TextRequest::Ex ? static_cast<size_t>(text.toUtf8().size()) : QStringToAnsi(text).size();
    return bytes <= TextRequestRoom(request);
}

QString DecodeTextRequest(TextRequest request, std::string_view bytes) {
    switch (request) {
        case TextRequest::Plain:
            return AnsiToQString(bytes);
        case TextRequest::Ex:
            // The cut comes after decoding and counts QString's UTF-16 units, not bytes.
            return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).left(kExReadChars);
        case TextRequest::MoreEx:
            break;
    }
    return AnsiToQString(bytes).left(kMoreExReadChars);
}

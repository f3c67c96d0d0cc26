#pragma once

// Which text command a text goes with, chosen by the server's text settings (the application information's
// TextMode and LongText bytes), and the bytes of the text in that request's encoding and room. Texts are cut
// at a character boundary, never inside a multi-byte character.

#include <cstdint>
#include <string>
#include <string_view>

#include <QString>

enum class TextRequest {
    Plain,   // LINKARA_MCSendText: ANSI code page, at most 254 bytes
    Ex,      // LINKARA_MCSendTextEx: UTF-8, at most 255 bytes
    MoreEx,  // LINKARA_MCSendTextMoreEx: ANSI code page, at most 1024 bytes
};

// TextMode 0 takes the plain request whatever LongText holds; only (1, 0) takes Ex; anything else MoreEx.
TextRequest ChooseTextRequest(uint8_t textMode, uint8_t longText);
// The choice for the current login's application information.
TextRequest CurrentTextRequest();
// The server's TextMode and LongText bytes of the current login.
uint8_t CurrentTextMode();
uint8_t CurrentLongText();

// The text in the request's encoding, cut to its room.
std::string EncodeTextRequest(TextRequest request, const QString& text);
// The request's room in bytes of its encoding (without the terminating zero), and whether the whole text fits.
size_t TextRequestRoom(TextRequest request);
bool TextRequestHolds(TextRequest request, const QString& text);
// A sent text read back by the same request's encoding.
QString DecodeTextRequest(TextRequest request, std::string_view bytes);

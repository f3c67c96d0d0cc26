#pragma once

// Record texts to UTF-16 at the model boundary. Names in server records are 8-bit: UTF-8 when the server's
// application information says so (CLoginSvrInfo), otherwise in the process's ANSI code page; IDNO texts
// are always ANSI.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include <QString>

namespace model {

QString AnsiText(std::string_view ansi);
QString Utf8Text(std::string_view utf8);
QString FieldText(std::string_view text, bool utf8);
// Decoded by the UTF-8 flag of the current server information.
QString ServerText(std::string_view text);
bool ServerTextsAreUtf8();

// UTF-16 back to the ANSI code page (IDNO keys typed or shown by the user interface).
std::string ToAnsi(const QString& text);

}  // namespace model

namespace model {

struct GpsRecord;

// The numbers of a comma list: each non-empty piece read as a decimal integer (leading digits, as the
// standard conversion reads them; a piece without digits gives 0). Duplicates collapse.
std::set<int> ParseNumberList(std::string_view list);

// A text that may continue from a short field into an extension field: base holds the text of the first
// baseWidth bytes of its field; the continuation follows only a base that fills all of them (a shorter
// base ends at its NUL).
std::string JoinContinued(std::string_view base, size_t baseWidth, std::string_view continuation);

// "%f" of a coordinate in millionths of a degree (six decimals).
QString CoordinateText(int32_t millionths);
// Longitude and latitude joined by ", ", or language text 20085 when the position is not usable or is
// flagged invalid.
QString PositionText(const GpsRecord& gps);

// Language text ids the model shows by itself.
constexpr int kTextUnknownPosition = 20085;
constexpr int kTextChannel = 10004;
constexpr int kTextSensor = 39600;
constexpr int kTextTerminalMode1 = 20062;
constexpr int kTextTerminalMode2 = 20063;
constexpr int kTextTerminalSwitch1 = 20061;
constexpr int kTextTerminalSwitch2 = 20060;

}  // namespace model

/*
 * Converts text between byte strings and QString, and formats number lists and GPS positions.
 * ServerText asks g_LoginSvrInfo for the encoding at each call, so its result follows the login's
 * current state.
 */
#include "model/ModelText.h"

#include <cstdlib>

#include "model/LoginSvrInfo.h"
#include "model/ModelEnv.h"
#include "model/ModelRecords.h"
#include "platform/CodePage.h"

namespace model {

namespace {
QString FromU16(const std::u16string& text) {
    return QString::fromStdU16String(text);
}
}  // namespace

QString AnsiText(std::string_view ansi) {
    return ansi.empty() ? QString() : FromU16(platform::AnsiToUtf16(ansi));
}

QString Utf8Text(std::string_view utf8) {
    return utf8.empty() ? QString() : FromU16(platform::Utf8ToUtf16(utf8));
}

QString FieldText(std::string_view text, bool utf8) {
    return utf8 ? Utf8Text(text) : AnsiText(text);
}

bool ServerTextsAreUtf8() {
    return g_LoginSvrInfo.IsUtf8();
}

QString ServerText(std::string_view text) {
    return FieldText(text, ServerTextsAreUtf8());
}

std::string ToAnsi(const QString& text) {
    return platform::Utf16ToAnsi(text.toStdU16String());
}

}  // namespace model

namespace model {

std::set<int> ParseNumberList(std::string_view list) {
    std::set<int> numbers;
    size_t start = 0;
    // The <= lets an empty last piece take one more pass, where it is skipped. "3,1,,3" gives {1,
    // 3}, and a piece without leading digits counts as 0.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string_view::npos) comma = list.size();
        const std::string piece(list.substr(start, comma - start));
        if (!piece.empty()) {
            const long value = std::strtol(piece.c_str(), nullptr, 10);
            numbers.insert(static_cast<int>(value));
        }
        start = comma + 1;
    }
    return numbers;
}

std::string JoinContinued(std::string_view base, size_t baseWidth, std::string_view continuation) {
    std::string out(base.substr(0, baseWidth));
    // The continuation counts only when the base fills its field: with width 4, "abcd" and "ef"
    // give "abcdef", while "abc" stays "abc".
    if (out.size() == baseWidth) out += continuation;
    return out;
}

QString CoordinateText(int32_t millionths) {
    // Six decimals show each millionth: 12500000 becomes "12.500000".
    return QString::asprintf("%f", static_cast<double>(millionths) / 1000000.0);
}

QString PositionText(const GpsRecord& gps) {
    // Either sign of a bad position is enough to show the unknown-position text instead of
    // coordinates.
    if (!gps.IsPositionValid() || gps.HasInvalidPositionFlag()) return LangText(kTextUnknownPosition);
    return CoordinateText(gps.longitude) + QStringLiteral(", ") + CoordinateText(gps.latitude);
}

}  // namespace model

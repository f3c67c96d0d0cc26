#include "config/ParamText.h"

#include <algorithm>
#include <cstring>

#include "foundation/StringUtil.h"
#include "config/PluginMsgTip.h"
#include "config/PluginState.h"
#include "foundation/Language.h"

namespace config {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Offset of the opening quote's successor of attribute name's value, or npos.
size_t ValueStart(std::string_view text, std::string_view name) {
    if (!name.empty() && name.back() == '=') name.remove_suffix(1);
    if (name.empty()) return std::string_view::npos;
    for (size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
        const bool wholeStart = at == 0 || IsBlank(text[at - 1]) || text[at - 1] == '<';
        if (!wholeStart) continue;
        size_t i = at + name.size();
        while (i < text.size() && IsBlank(text[i])) ++i;
        if (i >= text.size() || text[i] != '=') continue;
        ++i;
        while (i < text.size() && IsBlank(text[i])) ++i;
        if (i >= text.size() || text[i] != '"') return std::string_view::npos;
        return i + 1;
    }
    return std::string_view::npos;
}

// The quoted value of name, or nothing.
std::optional<std::string_view> AttrValue(const QByteArray& text, std::string_view name) {
    const std::string_view view(text.constData(), static_cast<size_t>(text.size()));
    const size_t start = ValueStart(view, name);
    if (start == std::string_view::npos) return std::nullopt;
    const size_t end = view.find('"', start);
    if (end == std::string_view::npos) return std::nullopt;
    return view.substr(start, end - start);
}

MsgTipHandler& TipHandler() {
    static MsgTipHandler handler;
    return handler;
}

}  // namespace

int DigitsToInt(std::string_view chars) {
    uint32_t value = 0;
    uint32_t weight = 1;
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) {
        if (*it >= '0' && *it <= '9') value += static_cast<uint32_t>(*it - '0') * weight;
        weight *= 10;
    }
    return static_cast<int>(value);
}

bool GetIntAttr(const QByteArray& text, std::string_view key, int* value) {
    const auto found = AttrValue(text, key);
    if (!found) return false;
    *value = DigitsToInt(*found);
    return true;
}

bool GetStrAttr(const QByteArray& text, std::string_view key, QString* value) {
    const auto found = AttrValue(text, key);
    if (!found || found->empty()) return false;
    *value = AnsiToQString(*found);
    return true;
}

std::optional<QByteArray> FormatRequest(const char* format, const QStringList& values) {
    QString text;
    qsizetype next = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (p[0] == '%' && (p[1] == 'd' || p[1] == 's') && next < values.size()) {
            text += values[next++];
            ++p;
        } else {
            text += QLatin1Char(*p);
        }
    }
    const std::string ansi = QStringToAnsi(text);
    if (ansi.size() > static_cast<size_t>(kParamTextBytes)) return std::nullopt;
    return QByteArray(ansi.data(), static_cast<qsizetype>(ansi.size()));
}

bool IsPlainTextValue(const QString& value) {
    return !value.contains(u'"') && !value.contains(u'<') && !value.contains(u'>');
}

ParamBuf RequestOf(const QByteArray& text) {
    ParamBuf request{};
    const size_t length = std::min(static_cast<size_t>(text.size()), sizeof request.szParam);
    std::memcpy(request.szParam, text.constData(), length);
    request.nLength = static_cast<int>(length);
    return request;
}

MsgTipTextHandler& TextTipHandler() {
    static MsgTipTextHandler handler;
    return handler;
}

void SetMsgTipTextHandler(MsgTipTextHandler handler) {
    TextTipHandler() = std::move(handler);
}

int ShowMsgTipText(const QString& text, int type, const MsgTipTextHandler& show) {
    if (TextTipHandler()) return TextTipHandler()(text, type);
    if (show) return show(text, type);
    return ShowMsgTip(text, type);
}

void SetMsgTipHandler(MsgTipHandler handler) {
    TipHandler() = std::move(handler);
}

int ShowMsgTipById(uint32_t textId, int type) {
    if (TipHandler()) return TipHandler()(textId, type);
    return ShowMsgTip(CLanguage::Text(textId), type);
}

bool RunGet(const QByteArray& request, const std::function<bool(const QByteArray& reply)>& parse, bool quiet) {
    DebugTrace("%s\n", request.constData());
    ParamBuf out = RequestOf(request);
    ParamBuf reply{};
    if (CallParam(0, &out, &reply) == 0) return false;
    if (parse(ReplyText(reply))) return true;
    if (!quiet) ShowMsgTipById(kMsgGetIncomplete, kTipInform);
    return false;
}

bool RunSet(const QByteArray& request, bool quiet) {
    ParamBuf out = RequestOf(request);
    ParamBuf reply{};
    if (CallParam(0, &out, &reply) == 0) return false;
    int result = 0;
    const QByteArray text = ReplyText(reply);
    if (!text.isEmpty() && GetIntAttr(text, "Result=", &result) && result != 0) return true;
    if (!quiet) ShowMsgTipById(kMsgSetNotTaken, kTipInform);
    return false;
}

}  // namespace config

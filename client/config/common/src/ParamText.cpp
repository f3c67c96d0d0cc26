/*
 * Builds request texts, exchanges them with the device and tells the user when the answer is no
 * good. FormatRequest fills a template, RunGet and RunSet wrap the text in a record, send it
 * through CallParam and judge the reply. Tips go through replaceable handlers, so a caller can
 * take them over before a real modal box opens.
 */
#include "config/ParamText.h"

#include <algorithm>
#include <cstring>

#include "foundation/StringUtil.h"
#include "config/PluginMsgTip.h"
#include "config/PluginState.h"
#include "foundation/Language.h"

namespace config {

namespace {

MsgTipHandler& TipHandler() {
    static MsgTipHandler handler;
    return handler;
}

}  // namespace

std::optional<QByteArray> FormatRequest(const char* format, const QStringList& values) {
    QString text;
    qsizetype next = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        // Once the values run out, further placeholders are copied as they stand: a="%d" b="%s"
        // with the single value 3 gives a="3" b="%s".
        if (p[0] == '%' && (p[1] == 'd' || p[1] == 's') && next < values.size()) {
            text += values[next++];
            ++p;
        } else {
            text += QLatin1Char(*p);
        }
    }
    const std::string ansi = QStringToAnsi(text);
    // Measured after the conversion, since one character may take several bytes in the ANSI code
    // page.
    if (ansi.size() > static_cast<size_t>(kParamTextBytes)) return std::nullopt;
    return QByteArray(ansi.data(), static_cast<qsizetype>(ansi.size()));
}

bool IsPlainTextValue(const QString& value) {
    return !value.contains(u'"') && !value.contains(u'<') && !value.contains(u'>');
}

ParamBuf RequestOf(const QByteArray& text) {
    ParamBuf request{};
    // Text beyond the record's buffer is cut off; FormatRequest refuses such a text beforehand.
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
    // The handler set for the whole plug-in wins over the caller's show function, and the real box
    // comes last.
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
    // A result of 0 means that nothing was exchanged, and it returns without a tip even when quiet
    // is false. Only a reply that parse rejects brings one up.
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
    // Success needs a Result attribute other than 0; an empty reply, a missing attribute and
    // Result="0" all count as not taken.
    if (!text.isEmpty() && GetIntAttr(text, "Result=", &result) && result != 0) return true;
    if (!quiet) ShowMsgTipById(kMsgSetNotTaken, kTipInform);
    return false;
}

}  // namespace config

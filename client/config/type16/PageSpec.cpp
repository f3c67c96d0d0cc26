/*
 * Turns a page's table and values into requests, and replies back into values. LoadValues runs a
 * GET and lets ParseReply fill the values; SaveValues checks them through BuildSetRequest and
 * sends the result. The name lists of the spec, not the order of its items, decide what is read
 * and in which order values enter a request. No state is kept here: the caller owns the
 * PageValues. The functions at the end supply items for lists that depend on the stream or
 * standard.
 */
#include "PageSpec.h"

#include "config/ParamText.h"

namespace config {

int PageValues::Choice(const std::string& attribute) const {
    const auto it = choices.find(attribute);
    // The -1 for a missing name makes CheckValues refuse a list that has no stored value.
    return it != choices.end() ? it->second : -1;
}

QString PageValues::Text(const std::string& attribute) const {
    const auto it = texts.find(attribute);
    return it != texts.end() ? it->second : QString();
}

// The first match wins. The pointer leads into items, so it is good only as long as the spec is.
const PageItem* PageSpec::Item(const std::string& attribute) const {
    for (const PageItem& item : items) {
        if (attribute == item.attribute) return &item;
    }
    return nullptr;
}

bool ParseReply(const PageSpec& spec, const QByteArray& reply, PageValues* values) {
    // Numbers are collected apart so that a reply breaking off part way cannot mix new choices
    // with old ones: if "Standard=" is read but "HardDisk" is missing, the old Standard stays.
    std::map<std::string, int> numbers;
    for (const std::string& key : spec.readOrder) {
        if (!key.empty() && key.back() == '=') {
            int number = 0;
            if (!GetIntAttr(reply, key, &number)) return false;
            // The '=' belongs to the search key only; the value of "Standard=" is stored under
            // "Standard", the name the items use.
            numbers[key.substr(0, key.size() - 1)] = number;
        } else if (!GetStrAttr(reply, key, &values->texts[key])) {
            // A text the page lets the operator send empty comes back empty; that answer is complete.
            const PageItem* item = spec.Item(key);
            // Only the result of this second read counts, as a sign that the attribute is there;
            // the number is dropped.
            int present = 0;
            if (item == nullptr || !item->mayBeEmpty || !GetIntAttr(reply, key, &present)) return false;
            values->texts[key].clear();
        }
    }
    for (const auto& [name, number] : numbers) values->choices[name] = number;
    return true;
}

bool CheckValues(const PageSpec& spec, const PageValues& values) {
    for (const PageItem& item : spec.items) {
        // A mask has no check of its own, so 0, with no box ticked, can be sent.
        if (item.kind == ItemKind::List && values.Choice(item.attribute) < 0) return false;
        if (item.kind != ItemKind::Text) continue;
        const QString text = values.Text(item.attribute);
        if (!IsPlainTextValue(text)) return false;
        if (text.isEmpty()) {
            if (!item.mayBeEmpty) return false;
            continue;
        }
        // The defaults 0 and -1 switch the range off. HardDisk with 1..30 refuses 0, 31 and text
        // that is no number.
        if (item.max >= item.min) {
            bool ok = false;
            const qlonglong number = text.toLongLong(&ok);
            if (!ok || number < item.min || number > item.max) return false;
        }
    }
    return spec.extraCheck == nullptr || spec.extraCheck(values);
}

namespace {

QStringList ValuesOf(const PageSpec& spec, const std::vector<std::string>& order, const PageValues& values) {
    QStringList list;
    for (const std::string& name : order) {
        const PageItem* item = spec.Item(name);
        // Everything but a text goes out as a decimal number: a list's position counted from 0, or
        // a mask's bits, so CH1 and CH3 ticked give 5.
        if (item != nullptr && item->kind == ItemKind::Text)
            list << values.Text(name);
        else
            list << QString::number(values.Choice(name));
    }
    return list;
}

}  // namespace

std::optional<QByteArray> BuildSetRequest(const PageSpec& spec, const PageValues& values) {
    if (!CheckValues(spec, values)) return std::nullopt;
    // setOrder must follow the placeholders of setFormat; changing one without the other puts
    // values under the wrong attribute.
    return FormatRequest(spec.setFormat, ValuesOf(spec, spec.setOrder, values));
}

std::optional<QByteArray> BuildGetRequest(const PageSpec& spec, const PageValues& values) {
    // Without selectors the text is sent as it stands, with no formatting.
    if (spec.getSelectors.empty()) return QByteArray(spec.getText);
    return FormatRequest(spec.getText, ValuesOf(spec, spec.getSelectors, values));
}

bool LoadValues(const PageSpec& spec, const QByteArray& request, PageValues* values) {
    return RunGet(
        request, [&spec, values](const QByteArray& reply) { return ParseReply(spec, reply, values); }, spec.quiet);
}

bool SaveValues(const PageSpec& spec, const PageValues& values) {
    const auto request = BuildSetRequest(spec, values);
    if (!request) {
        ShowMsgTipById(kMsgSetRefused, kTipAsk);
        return false;
    }
    return RunSet(*request, spec.quiet);
}

QStringList MainStreamRates() {
    // The position is the CodeRate value, so inserting or moving an item changes what is sent.
    // Position 6 is 1Mbps here but 96Kbps for the sub stream.
    return {"64Kbps", "128Kbps", "256Kbps", "384Kbps", "512Kbps", "768Kbps", "1Mbps", "1.5Mbps"};
}

QStringList SubStreamRates() {
    return {"16Kbps", "24Kbps", "32Kbps", "48Kbps", "56Kbps", "64Kbps", "96Kbps", "128Kbps", "256Kbps", "512Kbps"};
}

QStringList FrameRates(int standard) {
    // An empty list can hold no choice, so the video page cannot be saved while the standard is
    // unknown.
    if (standard != 0 && standard != 1) return {};
    return {
        standard == 0 ? "25f/s" : "30f/s", "20f/s", "15f/s", "12f/s", "10f/s", "8f/s", "7f/s", "5f/s", "3f/s", "1f/s"};
}

QStringList Resolutions(int stream) {
    // Position 1 is HD1 on stream 0 but QCIF on stream 1, so the list has to be refilled whenever
    // the stream changes.
    if (stream == 0) return {"CIF", "HD1", "D1"};
    if (stream == 1) return {"CIF", "QCIF"};
    return {};
}

int VisibleChannelBoxes(int channelCount) {
    return channelCount == 4 || channelCount == 6 ? channelCount : 8;
}

}  // namespace config

/*
 * Numbers names in the order they are first registered. A number's distance from
 * kFirstRegisteredNumber is its index in the vector of names, while a map keyed by the case-folded
 * name finds names already known; entries are never removed, so both stay in step.
 */
#include "platform/ui/RegisteredNames.h"

#include <map>
#include <mutex>
#include <vector>

namespace platform::ui {

namespace {

struct NameTable {
    std::mutex lock;
    std::map<QString, UINT> numbers;  // by folded name; guarded by lock
    std::vector<QString> names;       // index = number - kFirstRegisteredNumber; guarded by lock
};

NameTable& Names() {
    // Built on first use, so registering a name from another file's static initializer works too.
    static NameTable table;
    return table;
}

UINT Register(const QString& name) {
    if (name.isEmpty()) return 0;
    NameTable& table = Names();
    const QString key = name.toCaseFolded();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.numbers.find(key);
    if (it != table.numbers.end()) return it->second;
    // There is room for 0x4000 names: with 0x3FFF stored the next one gets 0xFFFF, and with 0x4000
    // stored this refuses.
    if (table.names.size() > 0xFFFF - kFirstRegisteredNumber) return 0;
    const UINT number = kFirstRegisteredNumber + static_cast<UINT>(table.names.size());
    table.names.push_back(name);
    table.numbers.emplace(key, number);
    return number;
}

}  // namespace

QString RegisteredName(UINT number) {
    NameTable& table = Names();
    std::lock_guard<std::mutex> guard(table.lock);
    if (number < kFirstRegisteredNumber || number - kFirstRegisteredNumber >= table.names.size()) return QString();
    return table.names[number - kFirstRegisteredNumber];
}

QString ClipboardFormatMime(UINT format) {
    const QString name = RegisteredName(format);
    return name.isEmpty() ? QString() : QStringLiteral("application/x-tarnvik-") + name;
}

}  // namespace platform::ui

UINT RegisterWindowMessage(const QString& name) {
    return platform::ui::Register(name);
}

UINT RegisterClipboardFormat(const QString& name) {
    return platform::ui::Register(name);
}

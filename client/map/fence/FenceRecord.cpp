/*
 * Converts the prompts between QString and their fixed ANSI fields, and makes the time texts and
 * device entries used with the record.
 */
#include "map/fence/FenceRecord.h"

#include <algorithm>
#include <cstring>

#include "model/ModelText.h"

namespace fence {

QString FenceRecord::Prompt(size_t offset) const {
    return model::AnsiText(Text(offset, field::kPromptSize));
}

void FenceRecord::SetPrompt(size_t offset, const QString& text) {
    QString cut = text;
    std::string ansi = model::ToAnsi(cut);
    // The limit is in bytes, so the text is converted again after each cut: 64 two-byte characters
    // make 128 bytes, one is dropped and 126 remain. A surrogate pair is dropped whole.
    while (ansi.size() > field::kPromptSize - 1) {
        cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
        ansi = model::ToAnsi(cut);
    }
    SetText(offset, field::kPromptSize, ansi);
}

// For example, 3725 gives 01:02:05.
QString FormatTimeOfDay(int32_t seconds) {
    return QString::asprintf("%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

FenceDeviceEntry MakeDeviceEntry(std::string_view idno) {
    FenceDeviceEntry entry{};
    std::memcpy(entry.data(), idno.data(), std::min(idno.size(), entry.size()));
    return entry;
}

}  // namespace fence

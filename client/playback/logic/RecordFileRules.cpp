/*
 * Turns a found file's record into what a results list needs: its channels, its row position and
 * its time text. FileChannels reads the channel field and, depending on the rule, uses it as is,
 * splits it into bits or takes the mask from the file name. The functions keep no state.
 */
#include "playback/logic/RecordFileRules.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "playback/core/SearchFileFields.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;  // lower case and anything else count as 0
}

// The length test comes first because characters 9, 20 and 21 are read by index. A mask of "05"
// gives channels 0 and 2.
std::vector<int> NamedChannels(const SearchFileRecord& file) {
    const std::string path(platform::FieldText(file.szFile, sizeof file.szFile));
    size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) cut = path.find_last_of('\\');
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool ending = lower.ends_with(".mdvx") || lower.ends_with(".mdv");
    if (name.size() < 22 || name[0] != 'H' || name[9] != '-' || !ending) return {};
    const int mask = HexDigit(name[20]) * 16 + HexDigit(name[21]);
    std::vector<int> channels;
    for (int bit = 0; bit < 8; ++bit)
        if (mask & (1 << bit)) channels.push_back(bit);
    return channels;
}

}  // namespace

std::vector<int> FileChannels(const SearchFileRecord& file, ChannelRule rule) {
    const int channel = FileChannel(file);
    // Under this rule a channel other than 98 is an ordinary one and reaches the last return.
    if (rule == ChannelRule::kNamedInFile && channel == 98) return NamedChannels(file);
    // A field of 5 yields channels 0 and 2; 0 yields an empty list.
    if (rule == ChannelRule::kBitMask) {
        std::vector<int> channels;
        for (int bit = 0; bit < 16; ++bit)
            if (static_cast<uint32_t>(channel) & (1u << bit)) channels.push_back(bit);
        return channels;
    }
    return {channel};
}

size_t InsertPosition(const std::vector<int>& rowBeginSeconds, int beginSecond) {
    // Begins 10, 20, 20, 30 with a new 20 give position 3; when none is later, the end position.
    const auto later = std::find_if(rowBeginSeconds.begin(), rowBeginSeconds.end(),
                                    [beginSecond](int begin) { return begin > beginSecond; });
    return static_cast<size_t>(later - rowBeginSeconds.begin());
}

QString FormatRecordSecond(int second) {
    const int s = std::clamp(second, 0, 86399);
    return QString::asprintf("%02d:%02d:%02d", s / 3600, s % 3600 / 60, s % 60);
}

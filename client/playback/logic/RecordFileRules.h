#pragma once

// Rules the results pane applies to found files: which channels a file holds, where a new row goes, how
// times of day are shown.

#include <QString>

#include <vector>

#include "streamora/streamora.h"

// How a device's files name their channels.
enum class ChannelRule {
    kOneChannel,   // the record's channel field is the channel
    kNamedInFile,  // kind 1, sub-type 6: channel 98 means the file name's byte at characters 21-22 is a mask
    kBitMask,      // kind 1, sub-type 14: the channel field is a mask of channels 0-15
};

// The file's channels in ascending order. A sub-type 6 file of channel 98 must be named
// "H........-..........??....mdvx" (or ".mdv", any case); a name that does not fit holds none.
std::vector<int> FileChannels(const SearchFileRecord& file, ChannelRule rule);

// The row a file with this begin second takes in rows ordered by begin second: after every row that does
// not begin later, so equal begins keep their arrival order.
size_t InsertPosition(const std::vector<int>& rowBeginSeconds, int beginSecond);

// "HH:MM:SS" of a second of the day; 86400 and beyond show as 23:59:59.
QString FormatRecordSecond(int second);

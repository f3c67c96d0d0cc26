#pragma once

// The Wi-Fi area list "wifi_areas.xml" that devices use for their Wi-Fi area switching: one <Areas> element
// holding one <RpPoly_s> per area (name, id, attr 2048, num, then num <RpPoint_s> of <Lat> and <Long>).
// Written with TinyXML, without an XML declaration or attributes; texts are the area records' 8-bit texts
// as they stand. The vertices come from the records' comma-separated texts (longitudes at byte 52,
// latitudes at byte 308), split at every comma with empty parts kept; num is the latitude part count and a
// point beyond the longitude parts gets an empty <Long>.

#include <QString>

#include <string>
#include <string_view>
#include <vector>

#include "model/VMgrMyMapInfomation.h"

namespace transfer {

constexpr int kWifiAreaAttr = 2048;

// The comma-separated parts of a vertex text, empty parts kept ("" is one empty part).
std::vector<std::string> SplitVertexText(std::string_view text);
// Writes the document to the path as a new file of this user alone (a file already there is removed first, and a
// link there is never followed); false when it cannot be saved.
bool WriteWifiAreaFile(const QString& path, const std::vector<model::UserMapObject>& areas);

}  // namespace transfer

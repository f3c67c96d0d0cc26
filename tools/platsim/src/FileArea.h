#pragma once

// The platform's file area on the web port: "/devfile/<name>" serves what an MD5 upload stored under that
// base name (the name percent-decoded), so a device told to fetch an upgrade file gets the uploaded bytes.

#include <optional>
#include <string>

namespace platsim {

class CDataServer;

inline const char* const kFileAreaPrefix = "/devfile/";

// The content for a path below the prefix; none (404) for an unknown or malformed name.
std::optional<std::string> FileAreaPage(const CDataServer& data, const std::string& path);

}  // namespace platsim

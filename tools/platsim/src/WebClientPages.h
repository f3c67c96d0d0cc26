#pragma once

// The platform's web client as the desktop client opens it: "zelvor/index.html" (servers of version 2) and
// "login.html", each given the operator's session as "userSession=<session>" (the web-GIS form spells the key
// "uesrSession") and the client's language as "lang=<language folder>". Both show the fleet report of the demo
// fleet.

#include <string>

#include "Fleet.h"

namespace platsim {

inline const char* const kWebClientPath = "zelvor/index.html";
inline const char* const kWebLoginPath = "login.html";

// The value of key in a query ("a=1&userSession=S" with "userSession" gives "S"); empty when missing.
std::string QueryValue(const std::string& query, const std::string& key);
// The session of a query: "userSession", else the web-GIS form's "uesrSession".
std::string QuerySession(const std::string& query);
// Whether a query asks for the Chinese page ("lang=chinese", the client's language folder); else English.
bool IsChineseQuery(const std::string& query);
// The page shown to a live session: the fleet report, one row per vehicle (name, IDNO, devices), in the
// query's language.
std::string WebClientPage(const std::string& query, const CFleet& fleet);

}  // namespace platsim

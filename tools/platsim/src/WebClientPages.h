#pragma once

// The platform's web client as the desktop client opens it: "zelvor/index.html" (servers of version 2) and
// "login.html", each given the operator's session as "userSession=<session>".

#include <string>

namespace platsim {

inline const char* const kWebClientPath = "zelvor/index.html";
inline const char* const kWebLoginPath = "login.html";

// The value of key in a query ("a=1&userSession=S" with "userSession" gives "S"); empty when missing.
std::string QueryValue(const std::string& query, const std::string& key);
// The page shown to a live session.
std::string WebClientPage(const std::string& title);

}  // namespace platsim

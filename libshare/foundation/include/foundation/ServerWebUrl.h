#pragma once

#include <QString>

// The web address of the logged-in server ("http://host:port/", ending in "/"), as the fleet data model's
// login information gives it. The model installs its source at start-up; until then the address is empty.
using ServerWebUrlSource = QString (*)();
void SetServerWebUrlSource(ServerWebUrlSource pfn);
QString GetServerWebUrl();

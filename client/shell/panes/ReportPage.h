#pragma once

// The report pane's rules without widgets: the page address and engine, the masked log line, the plug-in's
// language path and the device list handed to the plug-in.

#include <cstdint>
#include <vector>

#include <QString>

class CVehicleBase;

namespace report {

struct AddressInput {
    bool bWebGis = false;  // Client bit 10: the configured web-GIS address and the Chromium-style engine
    QString webGis;        // the configured web-GIS address
    QString webUrl;        // the server's web address "http://host:port/", empty without a host
    bool bVersion2 = false;
    QString session;
    QString language;  // the language file's name ("chinese"): the platform's pages answer in it
};

struct Address {
    QString url;
    int kind = 0;  // 1: Chromium-style engine, 0: the web-browser control
};

// The platform's web client gets "lang=<language>&" ahead of the session, which stays last; the web-GIS
// address is left as configured.
Address MakeAddress(const AddressInput& input);

// The text with every occurrence of the session shown as its first 4 characters and "…" (the log never holds
// a whole session).
QString MaskSession(const QString& text, const QString& session);

// appDir + "plugin/" + name + "/" + language file name.
QString MakeLangPath(const QString& appDir, const QString& pluginName, const QString& languageFile);

// Whether a plug-in file name from the plug-in list is one plain file name (no folders, no leading dot).
bool IsSafePluginFile(const QString& fileName);

// The report page's device list is every vehicle of the fleet, online or offline, of the four device types, in IDNO
// order, as back-to-back 856-byte vehicle records. Appends the vehicle's record when it is one of those: as stored
// when bRawRecords (Client bit 4), else its ANSI copy.
void AppendDevListRecord(const CVehicleBase& vehicle, bool bRawRecords, std::vector<uint8_t>& list);

}  // namespace report

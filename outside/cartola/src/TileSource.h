#pragma once

// Where the tiles of a map type come from: [MAP_<type>] "URL" of "MapType.ini" beside the program (a
// template with {z}, {x}, {y} and {host}), else the map server's "/tiles/<type>/{z}/{x}/{y}.png", and for
// type 1 the offline data "MapData/<z>/<x>/<y>.png" under the data root.

#include <string>

#include <QString>
#include <QUrl>

namespace cartola {

// The map server of MAP_SetMapIPPort; thread-safe.
void SetMapServer(const std::u16string& address, int nPort);
// "address:port" ("address" for port 0); "" before MAP_SetMapIPPort.
QString MapServerHost();

// The folders the tiles are looked up in; tests point them at their own. Default: the program's folder
// and "orvane/" in the application-data folder.
void SetTileFoldersForTesting(const QString& programFolder, const QString& dataRoot);
QString ProgramFolder();
QString DataRoot();

// The section of "MapType.ini" whose VALUE is the map type ("MAP_<i>" for i below [CONFIG] COUNT); "" when
// none.
std::string MapTypeSection(int nMapType);
// A key's UTF-8 text in a section of "MapType.ini".
QString MapTypeValue(const std::string& section, const char* key);

// True while the offline map data folder holds no tile.
bool IsOfflineDataMissing();

class CTileSource {
public:
    explicit CTileSource(int nMapType);

    int MapType() const { return m_nMapType; }
    // The tile's address (a file URL for offline data); an invalid URL when the type has no source (no map
    // server yet).
    QUrl UrlOf(int nZoom, int nX, int nY) const;

private:
    int m_nMapType = 0;
    QString m_template;  // "" for the map server's default or offline data
};

}  // namespace cartola

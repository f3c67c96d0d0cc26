/*
 * Works out where each tile of a map type is found. The server address and the folders are
 * process-wide settings behind one lock, while each CTileSource reads its address template from
 * the ini file once, when it is built. UrlOf combines the two for every tile, so a server set
 * later takes effect at once, but an edited template needs a new CTileSource.
 */
#include "TileSource.h"

#include <algorithm>
#include <mutex>

#include <QDir>
#include <QDirIterator>

#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "platform/Profile.h"

namespace cartola {

namespace {

constexpr int kOfflineType = 1;
constexpr size_t kTemplateChars = 1024;

struct Settings {
    std::mutex lock;  // guards the members below
    QString host;
    QString programFolder;
    QString dataRoot;
};

// Built on first use, which the language makes thread-safe, so callers during static
// initialization work too.
Settings& State() {
    static Settings settings;
    return settings;
}

// No installation offers more map types than this; a broken count must not make a long walk.
constexpr int kMaxMapTypes = 64;

std::string MapTypeIni() {
    return (ProgramFolder() + "MapType.ini").toStdString();
}

QString WithSlash(QString folder) {
    // An empty folder stays empty, because ProgramFolder and DataRoot read that as a wish for the
    // default.
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}

}  // namespace

void SetMapServer(const std::u16string& address, int nPort) {
    QString host = QString::fromStdU16String(address).trimmed();
    if (nPort > 0) host += QStringLiteral(":%1").arg(nPort);
    std::lock_guard guard(State().lock);
    State().host = host;
}

QString MapServerHost() {
    std::lock_guard guard(State().lock);
    return State().host;
}

void SetTileFoldersForTesting(const QString& programFolder, const QString& dataRoot) {
    std::lock_guard guard(State().lock);
    State().programFolder = WithSlash(programFolder);
    State().dataRoot = WithSlash(dataRoot);
}

// Takes the settings lock, which is not recursive, so it must not be called by code that already
// holds it; the same goes for DataRoot and MapServerHost.
QString ProgramFolder() {
    std::lock_guard guard(State().lock);
    if (State().programFolder.isEmpty()) return QString::fromStdString(platform::ModuleFolder());
    return State().programFolder;
}

QString DataRoot() {
    std::lock_guard guard(State().lock);
    if (State().dataRoot.isEmpty()) return QString::fromStdString(platform::AppDataFolder()) + "orvane/";
    return State().dataRoot;
}

bool IsOfflineDataMissing() {
    QDirIterator it(DataRoot() + "MapData", {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    // The search ends at the first match, so a folder full of tiles is not walked through.
    return !it.hasNext();
}

std::string MapTypeSection(int nMapType) {
    const std::string ini = MapTypeIni();
    const int nCount =
        std::clamp(static_cast<int>(GetPrivateProfileInt("CONFIG", "COUNT", 0, ini.c_str())), 0, kMaxMapTypes);
    for (int i = 0; i < nCount; ++i) {
        const std::string section = "MAP_" + std::to_string(i);
        // A section without VALUE reads as -1 and so cannot pass for a type numbered from 0 up. Of
        // several sections with the same value, the lowest index wins.
        if (static_cast<int>(GetPrivateProfileInt(section.c_str(), "VALUE", -1, ini.c_str())) == nMapType) {
            return section;
        }
    }
    return {};
}

QString MapTypeValue(const std::string& section, const char* key) {
    char buf[kTemplateChars] = {};
    // The buffer takes 1023 bytes and the terminator; a longer value is cut there.
    GetPrivateProfileString(section.c_str(), key, "", buf, sizeof(buf), MapTypeIni().c_str());
    return QString::fromUtf8(buf).trimmed();
}

CTileSource::CTileSource(int nMapType) : m_nMapType(nMapType) {
    const std::string section = MapTypeSection(nMapType);
    if (!section.empty()) m_template = MapTypeValue(section, "URL");
}

QUrl CTileSource::UrlOf(int nZoom, int nX, int nY) const {
    QString text = m_template;
    if (text.isEmpty()) {
        // The offline files serve type 1 only while it has no template; a URL in the ini file
        // takes precedence.
        if (m_nMapType == kOfflineType) {
            return QUrl::fromLocalFile(DataRoot() + QStringLiteral("MapData/%1/%2/%3.png").arg(nZoom).arg(nX).arg(nY));
        }
        // Only %1 is filled here; the names in braces stay for the replacements below, which
        // templates from the ini file share. Type 3 at zoom 5, x 13, y 6 ends in
        // /tiles/3/5/13/6.png.
        text = QStringLiteral("http://{host}/tiles/%1/{z}/{x}/{y}.png").arg(m_nMapType);
    }
    if (text.contains(QStringLiteral("{host}"))) {
        QString host = MapServerHost();
        // The empty URL is invalid, which CTileLoader::Start treats as a failed tile to be tried
        // again later.
        if (host.isEmpty()) return {};
        text.replace(QStringLiteral("{host}"), host);
    }
    text.replace(QStringLiteral("{z}"), QString::number(nZoom));
    text.replace(QStringLiteral("{x}"), QString::number(nX));
    text.replace(QStringLiteral("{y}"), QString::number(nY));
    return QUrl(text);
}

}  // namespace cartola

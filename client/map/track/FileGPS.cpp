/*
 * Joins the byte format in gpsfile to files on disk. A file name becomes a path through PathOf,
 * which gives nothing until InitFolder or SetFolder has filled m_folder, so saving, loading and
 * deleting by name fail before that. SaveTrack writes the header and then the records under a
 * temporary name; LoadTrack resolves the name and leaves the reading to ReadTrackFile, which feeds
 * gpsfile::LoadPoints from the open file through a callback. ReadTrackFile and ListFiles take
 * their path or folder from the caller and use neither PathOf nor m_folder.
 */
#include "map/track/FileGPS.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/LogWriter.h"
#include "model/LoginSvrInfo.h"
#include "model/MgrConfig.h"
#include "model/ModelText.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"

CFileGPS g_FileGPS;

namespace {

// The span borrows the array's memory. ListFiles passes a temporary, which lives until the end of
// that full expression; that is enough because the parsed header holds its own copy of the name.
std::span<const uint8_t> Bytes(const QByteArray& data) {
    return {reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size())};
}

}  // namespace

bool CFileGPS::InitFolder() {
    // Address and user name are joined before cleaning, so a separator in either cannot add a
    // folder level: "a/b" and "c" give the single folder "a_b-c".
    const QString login = SafePathComponent(g_LoginSvrInfo.GetServerAddress() + "-" + g_LoginSvrInfo.GetUserName());
    const QString folder = QDir(g_MgrConfig.GetRootDir()).filePath("GPSData/" + login) + "/";
    // Must be asked before mkpath, which would make the answer true for a new folder as well.
    const bool existed = QFileInfo(folder).isDir();
    QDir().mkpath(folder);
    m_folder = folder;
    return existed;
}

void CFileGPS::SetFolder(const QString& folder) {
    // PathOf joins folder and name by plain concatenation, so m_folder has to end with a slash.
    m_folder = folder.endsWith('/') ? folder : folder + "/";
    QDir().mkpath(m_folder);
}

std::optional<QString> CFileGPS::PathOf(const QString& fileName) const {
    // A name that cleaning would alter is refused, not corrected: "a/b.gps" would become
    // "a_b.gps", which is a different file from the one asked for.
    if (m_folder.isEmpty() || fileName.isEmpty() || SafePathComponent(fileName) != fileName) return std::nullopt;
    return m_folder + fileName;
}

bool CFileGPS::SaveTrack(int vehicleId, const QString& vehicleName, const QString& fileName,
                         const VehicleTrackList& track) {
    if (track.empty()) return false;
    const std::optional<QString> path = PathOf(fileName);
    // This early test spares writing a whole track in vain; the rename at the end settles the
    // matter.
    if (!path || QFileInfo::exists(*path)) return false;
    const QString tmpPath = *path + ".tmp";
    QFile file(tmpPath);
    // A ".tmp" left by a crash would block every later save of this search: it is ours to replace.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const auto header = gpsfile::BuildHeader(model::ToAnsi(vehicleName), vehicleId);
    bool written =
        file.write(reinterpret_cast<const char*>(header.data()), header.size()) == static_cast<qint64>(header.size());
    std::array<uint8_t, _VehicleTrack_S::kSize> record{};
    for (size_t i = 0; written && i < track.size(); ++i) {
        // Null entries leave no gap in the file: three entries with one null give 60 + 2 * 128 =
        // 316 bytes, and later points get lower indexes when loaded again.
        if (track[i] == nullptr) continue;
        track[i]->Write(record);
        written = file.write(reinterpret_cast<const char*>(record.data()), record.size()) ==
                  static_cast<qint64>(record.size());
    }
    // QFile buffers its writes, so a full disk may show only at the flush. Its result has to count
    // before the file gets its final name.
    written = written && file.flush();
    file.close();
    // rename refuses an existing target, so a file that appeared meanwhile is never overwritten.
    if (!written || !QFile::rename(tmpPath, *path)) {
        // Reached after a failed write and after a refused rename alike, so neither leaves the
        // temporary file behind.
        QFile::remove(tmpPath);
        return false;
    }
    return true;
}

bool CFileGPS::ReadHeader(const QString& fileName, int* pVehicleId) const {
    const std::optional<QString> path = PathOf(fileName);
    if (!path || !QFileInfo(*path).isFile()) return false;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // May return fewer than 60 bytes for a short file; the parser refuses those, and *pVehicleId
    // then stays as it was.
    const QByteArray head = file.read(gpsfile::kHeaderSize);
    const std::optional<gpsfile::Header> header = gpsfile::ReadHeader(Bytes(head));
    if (!header) return false;
    if (pVehicleId != nullptr) *pVehicleId = header->vehicleId;
    return true;
}

std::optional<gpsfile::LoadedTrack> CFileGPS::ReadTrackFile(const QString& path, VehicleTrackList& track,
                                                            CObjPool<_VehicleTrack_S>& pool, int* pDistanceMode,
                                                            int* pFirstValid, int* pLastValid, size_t maxPoints,
                                                            const std::function<bool()>& stopRequested) {
    // Only a regular file: opening a FIFO would wait for a writer.
    if (!QFileInfo(path).isFile()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // A requested stop, the end of the file and a read error all come back as 0, which LoadPoints
    // takes for the end. A stop after the header therefore still returns the points read so far,
    // and a caller that must tell the cases apart has to check its own stop condition. The
    // question is put before each read, not for each point.
    const gpsfile::ReadBytes read = [&file, &stopRequested](std::span<uint8_t> out) {
        if (stopRequested && stopRequested()) return size_t{0};
        const qint64 n = file.read(reinterpret_cast<char*>(out.data()), static_cast<qint64>(out.size()));
        return n > 0 ? static_cast<size_t>(n) : size_t{0};
    };
    auto loaded = gpsfile::LoadPoints(read, track, pool, pDistanceMode, pFirstValid, pLastValid, maxPoints);
    if (loaded && loaded->bCut) {
        if (auto* log = CLogWriter::GetInstance()) {
            log->Print(2, QStringLiteral("GPS data file %1: only its first %2 points are loaded")
                              .arg(QFileInfo(path).fileName())
                              .arg(loaded->pointsAdded));
        }
    }
    return loaded;
}

int CFileGPS::LoadTrack(const QString& fileName, VehicleTrackList& track, int* pVehicleId, QString* pVehicleName,
                        CObjPool<_VehicleTrack_S>& pool, int* pDistanceMode, int* pFirstValid, int* pLastValid,
                        size_t maxPoints) const {
    const std::optional<QString> path = PathOf(fileName);
    if (!path) return 0;
    const auto loaded = ReadTrackFile(*path, track, pool, pDistanceMode, pFirstValid, pLastValid, maxPoints);
    if (!loaded) return 0;
    if (pVehicleId != nullptr) *pVehicleId = loaded->header.vehicleId;
    if (pVehicleName != nullptr) *pVehicleName = QString::fromStdU16String(platform::AnsiToUtf16(loaded->header.name));
    // Says nothing about points: a file holding just a valid header also gives 1.
    return 1;
}

std::vector<CFileGPS::FileRow> CFileGPS::ListFiles(const QString& folder) const {
    std::vector<FileRow> rows;
    const QFileInfoList entries =
        QDir(folder).entryInfoList({"*.gps"}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly)) continue;
        // Just the header is read, so the time to list a file does not grow with the length of its
        // track.
        const std::optional<gpsfile::Header> header = gpsfile::ReadHeader(Bytes(file.read(gpsfile::kHeaderSize)));
        // The header carries the id the vehicle picker gave the search: a vehicle id.
        if (!header || !g_VehicleBaseMgr.FindVehicleById(header->vehicleId)) continue;
        rows.push_back({entry.fileName(), FileTimeText(entry.lastModified())});
    }
    return rows;
}

bool CFileGPS::DeleteTrackFile(const QString& fileName, QString* pError) const {
    const std::optional<QString> path = PathOf(fileName);
    if (!path) {
        if (pError != nullptr) *pError = QStringLiteral("invalid file name");
        return false;
    }
    QFile file(*path);
    // The member remove is used because the object then keeps the system's reason for errorString.
    if (file.remove()) return true;
    if (pError != nullptr) *pError = file.errorString();
    return false;
}

QString CFileGPS::FileTimeText(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return QString::asprintf("%4d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}

QString CFileGPS::SafePathComponent(const QString& text) {
    QString safe = text;
    for (QChar& c : safe) {
        if (c == '/' || c == '\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) c = '_';
    }
    // "." and ".." become "_." and "_..", while "a.." stays as it is. Empty text stays empty,
    // which is why PathOf tests for that separately. Cleaning a result again changes nothing, so
    // cleaned names pass PathOf's comparison.
    if (!safe.isEmpty() && safe.count('.') == safe.size()) safe.prepend('_');
    return safe;
}

QString CFileGPS::MakeTrackFileName(const QString& vehicleName, const SYSTEMTIME& b, const SYSTEMTIME& e) {
    // The vehicle name is the one part that can bring in a separator; the rest is digits and fixed
    // characters, with "-" in the times because Windows forbids ":" in file names. The same
    // vehicle and period give the same name, so SaveTrack refuses a second save while the first
    // file exists.
    return SafePathComponent(vehicleName) +
           QString::asprintf(" %d-%02d-%02d %02d-%02d-%02d~%d-%02d-%02d %02d-%02d-%02d.gps", b.wYear, b.wMonth, b.wDay,
                             b.wHour, b.wMinute, b.wSecond, e.wYear, e.wMonth, e.wDay, e.wHour, e.wMinute, e.wSecond);
}

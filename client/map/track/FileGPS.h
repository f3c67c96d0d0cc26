#pragma once

// The per-login folder of GPS data files and the only code that creates, lists, reads and deletes them. The
// folder is <data root>/GPSData/<server address>-<user name>/, set after each login. File names come from the
// track replay control (MakeTrackFileName) or from the folder's own listing; every name is checked to stay a
// plain file of the folder before it is used. UI thread, but for ReadTrackFile (any thread).

#include <functional>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "foundation/StaticObject.h"
#include "map/track/GpsDataFile.h"
#include "map/track/VehicleTrack.h"
#include "model/ObjPool.h"
#include "platform/WinTypes.h"

class CFileGPS : public CStaticObject<CFileGPS> {
public:
    // One usable file of the folder: its name and last-write time as the list shows them.
    struct FileRow {
        QString fileName;
        QString timeText;
    };

    // Builds the folder from the current login and creates it; true only when it existed already.
    bool InitFolder();
    // Uses this folder instead (tests; the benchmark); created when missing.
    void SetFolder(const QString& folder);
    QString GetFolder() const { return m_folder; }

    // Writes a new file "<name>.tmp" and renames it to the name; false (nothing left behind) when the track is
    // empty, the name is not a plain file name, the file exists already or it cannot be written.
    bool SaveTrack(int vehicleId, const QString& vehicleName, const QString& fileName, const VehicleTrackList& track);
    // True with the header's vehicle id when the file is a regular file and starts with a header of either
    // generation.
    bool ReadHeader(const QString& fileName, int* pVehicleId) const;
    // Appends the file's points to track (ReadTrackFile); 1 when the header was accepted, 0 otherwise (track, id
    // and name untouched).
    int LoadTrack(const QString& fileName, VehicleTrackList& track, int* pVehicleId, QString* pVehicleName,
                  CObjPool<_VehicleTrack_S>& pool, int* pDistanceMode, int* pFirstValid, int* pLastValid,
                  size_t maxPoints = gpsfile::kMaxFilePoints) const;
    // The full path of a plain file name of the folder; nothing for names with separators, "." or "..", or
    // before a folder is set.
    std::optional<QString> PathOf(const QString& fileName) const;
    // Appends the points of the GPS data file at path to track (gpsfile::LoadPoints: read piece by piece, at most
    // maxPoints, a longer file logged); nothing when it is no regular file or its header is refused. Reading
    // ends early, as at the end of the file, once stopRequested answers true. Reads no member: any thread.
    static std::optional<gpsfile::LoadedTrack> ReadTrackFile(const QString& path, VehicleTrackList& track,
                                                             CObjPool<_VehicleTrack_S>& pool, int* pDistanceMode,
                                                             int* pFirstValid, int* pLastValid,
                                                             size_t maxPoints = gpsfile::kMaxFilePoints,
                                                             const std::function<bool()>& stopRequested = {});
    // The usable files of a folder: a header of either generation whose id names a known vehicle. Sub-folders
    // are not listed (names are later opened in the track folder itself). Sorted by name.
    std::vector<FileRow> ListFiles(const QString& folder) const;
    std::vector<FileRow> ListTrackFiles() const { return ListFiles(m_folder); }
    // Deletes the file; false with the system's reason in *pError when it cannot be deleted.
    bool DeleteTrackFile(const QString& fileName, QString* pError) const;

    // "%4d-%02d-%02d %02d:%02d:%02d" of a file time in local time.
    static QString FileTimeText(const QDateTime& time);
    // A text made safe as one file or folder name: "/", "\" and control characters become "_", and a name of
    // dots only ("." or "..") gets an "_" in front. Names that were safe stay unchanged.
    static QString SafePathComponent(const QString& text);
    // "%s %d-%02d-%02d %02d-%02d-%02d~%d-%02d-%02d %02d-%02d-%02d.gps" of the (safe) vehicle name and the times.
    static QString MakeTrackFileName(const QString& vehicleName, const SYSTEMTIME& begin, const SYSTEMTIME& end);

private:
    QString m_folder;
};

extern CFileGPS g_FileGPS;

#pragma once

// Where the alarm picture viewer keeps the pictures of the record it shows: a folder of the record's own in the
// user's cache folder ("AlarmPic" under ~/.cache/orvane/: on disk, never the memory-backed runtime folder), the
// user's own and closed to others, so no other user can give, replace or refuse the files. The folder goes with
// its files when the viewer lets go of the record (another record, closing, the program's end). Two programs of
// the user may run at once: each folder is held by its program's lock (platform::CHeldFolder), so the start-up
// cleanup removes what programs that have ended left and never a running one's pictures. When the cache folder
// cannot be had, a new folder of the system's temporary folder serves the record instead. UI thread, but for
// RemoveLeftovers.

#include <QString>

#include <memory>

class QTemporaryDir;

namespace platform {
class CHeldFolder;
}

class CAlarmPictureFolder {
public:
    CAlarmPictureFolder();
    ~CAlarmPictureFolder();
    CAlarmPictureFolder(const CAlarmPictureFolder&) = delete;
    CAlarmPictureFolder& operator=(const CAlarmPictureFolder&) = delete;

    // The last record's folder goes with its files; a new one for the next record. Empty when none can be had.
    QString Renew();
    // The record's folder goes with its files.
    void Release();
    // The record's folder, without a trailing '/'; empty when none is held.
    QString Path() const;

    // Removes what programs that have ended left in the cache folder. Any thread: the program's start runs it on
    // a worker, since a folder left by a program that was killed may hold a day of pictures.
    static void RemoveLeftovers();

private:
    std::unique_ptr<platform::CHeldFolder> m_held;
    std::unique_ptr<QTemporaryDir> m_elsewhere;  // only when the cache folder cannot be had
};

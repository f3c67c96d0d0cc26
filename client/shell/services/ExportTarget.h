#pragma once

// The file an export writes, held in the target's folder from the start of the export: a new file without a
// name (where the file system has no such files, under a hidden name of its own, made with O_EXCL). Nothing is
// at the chosen path while the workbook is written, a link planted at that name is never written through, and a
// folder that cannot be written is known before the first row is read. Place puts the whole file in the path's
// place in one step, replacing what was there; a file that was not placed goes when this goes, and a process
// killed meanwhile leaves nothing at the path (and, with an unnamed file, nothing at all). Made on one thread,
// then used by one thread at a time.

#include <QByteArray>
#include <QString>

#include <functional>

class CExportTarget {
public:
    explicit CExportTarget(const QString& path);
    ~CExportTarget();
    CExportTarget(const CExportTarget&) = delete;
    CExportTarget& operator=(const CExportTarget&) = delete;

    // 0 when the file is held, else the errno of the failure.
    int Error() const { return m_nError; }
    // A name that opens this file for writing whatever happens at the path meanwhile.
    QByteArray WriterName() const;
    // Writes the file's data to the disk, before it takes a name; 0 or the errno.
    int Sync();
    // Puts the file at the path, in place of what was there; 0 or the errno.
    int Place();

private:
    int MakeNamed();
    // Gives the held file a hidden name of the folder that make (0 or the errno) found free.
    int TakeFreeName(const std::function<int(const QByteArray& name)>& make);

    int m_nDirFd = -1;
    int m_nFd = -1;
    int m_nError = 0;
    QByteArray m_name;      // the path's last part
    QByteArray m_heldName;  // the held file's own name in the folder; empty while it has none
    bool m_bPlaced = false;
};

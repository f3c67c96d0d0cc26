#pragma once

// The file an export writes, in the target's folder: a new file without a name where the file system has such
// files, else a hidden file of its own name, made only when the workbook is packed into it. Nothing is at the
// chosen path while the workbook is written, a link planted at that name is never written through, and a folder
// that cannot be written is known before the first row is read. Place puts the whole file in the path's place in
// one step, replacing what was there; a file that was not placed goes when this goes, and a process killed
// meanwhile leaves nothing at the path.
//
// A held file's name carries its maker and is of one shape whatever the chosen name (".orvane-export-", a key of
// the host, the maker's process id and start time, 13 random letters or digits), short enough that a chosen name as
// long as the folder allows still takes its place. No lock marks a held file: locks on network shares and FUSE file
// systems cover the bytes other descriptors write, or are not shared between hosts. A process killed meanwhile leaves
// a named file behind, and the next export into that folder removes it, and nothing else: only a plain file of this
// user with one link, whose name says it was made on this host by a process that is gone, looked at without being
// opened. Made on one thread, then used by one thread at a time.

#include <QByteArray>
#include <QString>

#include <functional>

class CExportTarget {
public:
    explicit CExportTarget(const QString& path);
    ~CExportTarget();
    CExportTarget(const CExportTarget&) = delete;
    CExportTarget& operator=(const CExportTarget&) = delete;

    // 0 when the folder takes the file, else the errno of the failure (ENAMETOOLONG for a name longer than the
    // folder's file system takes).
    int Error() const { return m_nError; }
    // A name that opens this file for writing whatever happens at the path meanwhile; the file is there once
    // Open succeeded.
    QByteArray WriterName() const;
    // Makes the file the workbook is packed into where it is not made yet, after the folder's leftovers of killed
    // exports are gone; 0 or the errno.
    int Open();
    // Writes the file's data to the disk, before it takes a name; 0 or the errno.
    int Sync();
    // Puts the file at the path, in place of what was there; 0 or the errno.
    int Place();

    // For tests: false makes the targets made afterwards take the road of a file system without unnamed files.
    static void SetUnnamedFilesForTests(bool allowed);
    // A name of the kind held files take.
    static bool IsHeldName(const QByteArray& name);
    // A new held file's name of this process.
    static QByteArray NewHeldName();

private:
    int MakeNamed();
    // A held file's name that make (0 or the errno) found free in the folder, into taken when not null.
    int TakeFreeName(const std::function<int(const QByteArray& name)>& make, QByteArray* taken);
    void RemoveLeftovers() const;

    int m_nDirFd = -1;
    int m_nFd = -1;  // until Open makes a named file, a stand-in that no writer can open
    int m_nError = 0;
    QByteArray m_name;      // the path's last part
    QByteArray m_heldName;  // the held file's own name in the folder; empty while it has none
    bool m_bUnnamed = false;
    bool m_bOpen = false;
    bool m_bPlaced = false;
};

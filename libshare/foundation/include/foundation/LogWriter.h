#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/MutexLock.h"
#include "platform/WinTypes.h"

// Appends time-stamped lines to files in the folder "Log" beside the program. Every deliverable has its own
// writer; all write into the same folder and tell their files apart by the module name in the file name.
// Settings come once from "LOG.INI" beside the program: [LOG] LEVEL (lines below it are dropped, default 2)
// and SIZE (limit of the whole folder in MiB; below 6 or above 1024 gives 5). A file is opened on the first
// line and kept open; a file larger than 1 MiB is closed before the next line and a new one is opened.
// The folder is pruned to the size limit (oldest files first, whatever their names) before each new file.
// Lines are UTF-8: "YYYY-MM-DD   hh:mm:ss   text\r\n". Print is safe from any thread.
class CLogWriter {
public:
    static constexpr int kDefaultLevel = 2;
    static constexpr int kDefaultSizeMiB = 5;
    static constexpr uint32_t kRotateBytes = 1048576;
    // Bounds of one message and one finished line (bytes, the NUL included).
    static constexpr size_t kLineBufferBytes = 10240;

    // The writer of this program, created on first use with the program folder. Not locked: the first use
    // happens during start-up before other threads exist.
    static CLogWriter* GetInstance();
    // Closes the file and frees the writer; a later GetInstance creates a new one.
    static void ReleaseInstance();

    // A writer over the given folder (with trailing '/'): reads "LOG.INI" there and writes into "Log/" there.
    explicit CLogWriter(const QString& appDir);
    ~CLogWriter();

    CLogWriter(const CLogWriter&) = delete;
    CLogWriter& operator=(const CLogWriter&) = delete;

    // Module name used in the names of files opened later (at most 259 bytes are kept).
    void SetModuleName(const QString& name);
    // printf-style line in UTF-8.
    void Print(int nLevel, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void Print(int nLevel, const QString& text);

    int GetLevel() const { return m_nLevel; }
    int GetSizeLimitMiB() const { return m_nSizeMiB; }
    QString GetLogDir() const { return m_logDir; }
    // Path of the open file, empty when none is open.
    QString GetCurrentFile() const;

private:
    void WriteLineLocked(const char* text, size_t nLength);
    bool OpenFileLocked();
    void CloseFileLocked();

    QString m_logDir;
    int m_nLevel = kDefaultLevel;
    int m_nSizeMiB = kDefaultSizeMiB;

    // Guarded by m_lock.
    mutable CMutexLock m_lock;
    std::string m_moduleName = "unknow";
    QString m_currentFile;
    std::FILE* m_pFile = nullptr;
    uint64_t m_nFileBytes = 0;
    char* m_pMessage = nullptr;  // kLineBufferBytes
    char* m_pLine = nullptr;     // kLineBufferBytes
};

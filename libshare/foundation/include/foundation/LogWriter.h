#pragma once

#include <QString>

#include <cstdint>

#include "platform/LogFile.h"

// The program's log writer: the platform layer's log file (platform/LogFile.h says where lines go, how files
// are named, rotated and pruned, and how "LOG.INI" is read) over the program folder, with wide text stored as
// UTF-8. Print is safe from any thread.
class CLogWriter {
public:
    static constexpr int kDefaultLevel = platform::CLogFile::kDefaultLevel;
    static constexpr int kDefaultSizeMiB = static_cast<int>(platform::CLogFile::kDefaultSizeMiB);
    static constexpr uint32_t kRotateBytes = static_cast<uint32_t>(platform::CLogFile::kRotateBytes);
    static constexpr size_t kLineBufferBytes = platform::CLogFile::kLineBufferBytes;

    // The writer of this program, created on first use with the program folder. Not locked: the first use
    // happens during start-up before other threads exist.
    static CLogWriter* GetInstance();
    // Closes the file and frees the writer; a later GetInstance creates a new one.
    static void ReleaseInstance();

    // A writer over the given folder (with trailing '/'): reads "LOG.INI" there and writes into "Log/" there.
    explicit CLogWriter(const QString& appDir);

    CLogWriter(const CLogWriter&) = delete;
    CLogWriter& operator=(const CLogWriter&) = delete;

    // Module name used in the names of files opened later (at most 259 bytes are kept).
    void SetModuleName(const QString& name) { m_file.SetModuleName(name.toStdString()); }
    // printf-style line in UTF-8.
    void Print(int nLevel, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void Print(int nLevel, const QString& text);

    int GetLevel() const { return m_file.Level(); }
    int GetSizeLimitMiB() const { return static_cast<int>(m_file.SizeLimitMiB()); }
    QString GetLogDir() const { return QString::fromStdString(m_file.LogFolder()); }
    // Path of the open file, empty when none is open.
    QString GetCurrentFile() const { return QString::fromStdString(m_file.CurrentFile()); }

private:
    platform::CLogFile m_file;
};

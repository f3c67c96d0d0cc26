#pragma once

// The log writer of the network libraries: the platform layer's log file (platform/LogFile.h says where lines
// go, how files are named, rotated and pruned, and how "LOG.INI" is read) over the running program's folder,
// as the program's own writer, with 8-bit messages stored unchanged.
//
// Never give it a secret: entries are stored in clear.

#include <cstdint>
#include <string>

#include "platform/LogFile.h"

namespace netcommon {

class CLogWriter {
public:
    // The writer of this library, created on first use.
    static CLogWriter* GetInstance();
    // Closes the file and frees the writer; the next GetInstance creates a new one.
    static void ReleaseInstance();
    // The folder that holds "Log/" and "LOG.INI" for writers created from now on (tests); empty restores
    // the program's folder.
    static void SetBaseFolder(const std::string& folder);

    void SetModuleName(const char* name) { m_file.SetModuleName(name != nullptr ? name : ""); }
    void Print(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // The lines this thread writes while the scope lives are flushed at its end (platform/LogFile.h).
    platform::CLogFile::CHeldFlush HoldFlush() { return platform::CLogFile::CHeldFlush(m_file); }

    int Level() const { return m_file.Level(); }
    uint32_t SizeLimitMiB() const { return m_file.SizeLimitMiB(); }
    std::string CurrentFile() const { return m_file.CurrentFile(); }

private:
    explicit CLogWriter(const std::string& baseFolder);
    platform::CLogFile m_file;
};

}  // namespace netcommon

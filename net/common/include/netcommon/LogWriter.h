#pragma once

// The log writer of the network libraries: 8-bit messages written unchanged, one line each,
// "yyyy-mm-dd   hh:mm:ss   text\r\n", into "Log/" beside the library (GetAppDir), in files named
// "<program>----<module>----<opening time>----<opening time>.log". Settings come from "LOG.INI" in the same
// folder, read once: [LOG] LEVEL (default 2; lower levels are dropped) and SIZE (MiB of the whole folder,
// default 5; below 6 or above 1024 becomes 5). The folder is pruned to the size before a file is opened;
// a file larger than 1 MiB is replaced by a new one before the next line.
//
// Never give it a secret: entries are stored in clear.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace netcommon {

class CLogWriter {
public:
    // The writer of this library, created on first use.
    static CLogWriter* GetInstance();
    // Closes the file and frees the writer; the next GetInstance creates a new one.
    static void ReleaseInstance();
    // The folder that holds "Log/" and "LOG.INI" for writers created from now on (tests); empty restores
    // the library's folder.
    static void SetBaseFolder(const std::string& folder);

    void SetModuleName(const char* name);
    void Print(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    int Level() const { return m_level; }
    uint32_t SizeLimitMiB() const { return m_sizeMiB; }
    std::string CurrentFile() const;

    ~CLogWriter();

private:
    explicit CLogWriter(const std::string& baseFolder);
    bool OpenFile();
    void WriteLine(const char* text);

    mutable std::mutex m_lock;  // guards everything below
    int m_level = 2;
    uint32_t m_sizeMiB = 5;
    std::string m_logFolder;
    std::string m_module = "unknow";
    std::string m_path;
    std::FILE* m_file = nullptr;
    uint64_t m_bytes = 0;
};

}  // namespace netcommon

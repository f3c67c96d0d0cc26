#pragma once

// The log writer of every deliverable. The foundation's writer (wide text stored as UTF-8) and the network
// libraries' writer (8-bit text stored unchanged) are thin wrappers with their own singletons over this one.
//
// Lines go to files in "Log/" of the given folder, named
// "<program>----<module>----<opening time>----<opening time>.log" (a second file opened within the same second
// gets " (2)", " (3)" ... before ".log"), one line per message: "YYYY-MM-DD   hh:mm:ss   text\r\n". Settings
// come once from "LOG.INI" in the same folder: [LOG] LEVEL (lines below it are dropped, default 2) and SIZE
// (limit of the whole folder in MiB; below 6 or above 1024 gives 5). A file is opened on the first line and
// kept open; a file larger than 1 MiB is closed before the next line and a new one opened. The folder is
// pruned to the size limit (oldest files first, whatever their names) before each new file; a file that a writer
// (of any module or process) still has open is not deleted, so a busy writer cannot take a quiet one's lines.
//
// Never give it a secret: lines are stored in clear. Every operation is safe from any thread.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

class CLogFile {
public:
    static constexpr int kDefaultLevel = 2;
    static constexpr uint32_t kDefaultSizeMiB = 5;
    static constexpr uint64_t kRotateBytes = 1048576;
    // Bounds of one message and one finished line (bytes, the NUL included).
    static constexpr size_t kLineBufferBytes = 10240;

    // How a text too long for a line is cut: anywhere (8-bit text of any code page), or at a UTF-8 character
    // boundary.
    enum class TextCut { kAnyByte, kUtf8 };

    // A writer over folder (with trailing '/'): reads "LOG.INI" there and writes into "Log/" there.
    CLogFile(const std::string& folder, TextCut cut);
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Module name used in the names of files opened later: one file-name component, at most 259 bytes.
    void SetModuleName(std::string_view name);
    void Print(int nLevel, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void PrintV(int nLevel, const char* format, va_list args);
    // A message of nLength bytes (not NUL-terminated).
    void Write(int nLevel, const char* text, size_t nLength);

    int Level() const { return m_nLevel; }
    uint32_t SizeLimitMiB() const { return m_nSizeMiB; }
    const std::string& LogFolder() const { return m_logFolder; }
    // Path of the open file, empty when none is open.
    std::string CurrentFile() const;

    // While one lives, the lines of the thread that made it are written without a flush each; the thread's last
    // hold to end flushes them. A writer of thousands of lines in a row (a whole fleet's) would otherwise make a
    // system call per line. A line of a thread that holds none is flushed at once, with the lines before it.
    class CHeldFlush {
    public:
        explicit CHeldFlush(CLogFile& log);
        ~CHeldFlush();
        CHeldFlush(const CHeldFlush&) = delete;
        CHeldFlush& operator=(const CHeldFlush&) = delete;

    private:
        CLogFile& m_log;
    };

    // The writer that code below the writers (the thread class) writes to in this module: the program's or the
    // library's, registered by its singleton; null when none is.
    static void SetModuleLog(CLogFile* pLog);

private:
    friend void LogToModuleLog(int nLevel, const char* format, ...);
    size_t Fit(const char* text, size_t nLength, size_t nRoom) const;
    void WriteLineLocked(const char* text, size_t nLength);
    bool OpenFileLocked();
    void CloseFileLocked();

    const std::string m_logFolder;
    const TextCut m_cut;
    int m_nLevel = kDefaultLevel;
    uint32_t m_nSizeMiB = kDefaultSizeMiB;

    mutable std::mutex m_lock;  // guards everything below
    std::string m_moduleName = "unknow";
    std::string m_currentFile;
    std::FILE* m_pFile = nullptr;
    uint64_t m_nFileBytes = 0;
    std::unique_ptr<char[]> m_pMessage;  // kLineBufferBytes
    std::unique_ptr<char[]> m_pLine;     // kLineBufferBytes
};

// A printf-style line in the module's log (SetModuleLog); nothing when none is registered.
void LogToModuleLog(int nLevel, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace platform

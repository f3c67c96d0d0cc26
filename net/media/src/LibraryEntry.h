#pragma once

namespace streamora {

// The library's detach, as one static object: at unload the library is stopped, then the timed-snapshot
// scheduler, the log writer and the manager (with every connection object left) are deleted. The log writer
// is created and named on first use.
class CLibraryEntry {
public:
    CLibraryEntry() = default;
    ~CLibraryEntry();
    CLibraryEntry(const CLibraryEntry&) = delete;
    CLibraryEntry& operator=(const CLibraryEntry&) = delete;
};

}  // namespace streamora

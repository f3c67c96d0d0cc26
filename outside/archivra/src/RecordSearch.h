#pragma once

// One search of local recordings on its own thread: the files of a device's day folder whose names match,
// oldest first, then one end message. Stopping joins the thread, so no callback follows a Stop; a Stop from one
// of the search's own callbacks returns at once, and no callback follows that one.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "archivra/archivra.h"

namespace archivra {

struct SearchQuery {
    std::u16string devIdno;
    int channel = -1;     // -1 all
    int recordType = -1;  // -1 all
    int year = 0;
    int month = 0;
    int day = 0;
    int beginSecond = 0;
    int endSecond = 86399;
};

class RecordSearch {
public:
    RecordSearch() = default;
    ~RecordSearch();
    RecordSearch(const RecordSearch&) = delete;
    RecordSearch& operator=(const RecordSearch&) = delete;

    void SetMsgCallback(void* user, ARCHIVRA_SearchMsgCallback callback);
    void SetDataCallback(void* user, ARCHIVRA_SearchDataCallback callback);
    // Stops a running search first.
    void Start(SearchQuery query);
    void Stop();

    // The records of the matching files, oldest first (the search thread's work, for tests without threads).
    static std::vector<LocalSearchRecord> FindRecords(const SearchQuery& query);

private:
    void Run(SearchQuery query);

    std::thread m_thread;  // UI side only
    std::atomic<bool> m_stop{false};

    std::mutex m_callbackLock;  // guards the callbacks
    void* m_msgUser = nullptr;
    ARCHIVRA_SearchMsgCallback m_msgCallback = nullptr;
    void* m_dataUser = nullptr;
    ARCHIVRA_SearchDataCallback m_dataCallback = nullptr;
};

}  // namespace archivra

// The exported ARCHIVRA_ functions of recording and search.

#include <cstring>

#include "Handles.h"
#include "RecordSearch.h"
#include "RecordWriter.h"
#include "archivra/archivra.h"

using archivra::Handles;
using archivra::RecordSearch;
using archivra::RecordWriter;

namespace {

// Size in UTF-16 units, terminator included, that the caller's buffer for ARCHIVRA_GetFileName
// must have.
constexpr size_t kFileNameUnits = 260;

Handles<RecordWriter>& Writers() {
    static Handles<RecordWriter> writers;
    return writers;
}

Handles<RecordSearch>& Searches() {
    static Handles<RecordSearch> searches;
    return searches;
}

}  // namespace

// Touches no disk and accepts any channel: a negative one shows up only at the first key frame, as
// ARCHIVRA_REC_NO_NAME. The out handle is cleared before the device is checked, so a failing call
// leaves null in it.
ARCHIVRA_API int ARCHIVRA_OpenRecHandle(const char16_t* pszDevIdno, int, int nChannel, int nRecKind, void** phRec) {
    if (phRec == nullptr) return 1;
    *phRec = nullptr;
    if (pszDevIdno == nullptr || *pszDevIdno == u'\0') return 1;
    *phRec = Writers().Add(std::make_unique<RecordWriter>(pszDevIdno, nChannel, nRecKind));
    return 0;
}

// A null callback clears the old one. The call waits while a callback runs on another thread.
ARCHIVRA_API int ARCHIVRA_SetRecMsgCB(void* hRec, void* pUser, ARCHIVRA_RecMsgCallback pfnCallback) {
    RecordWriter* writer = Writers().Find(hRec);
    if (writer == nullptr) return 1;
    writer->SetMsgCallback(pUser, pfnCallback);
    return 0;
}

// Frames dropped while waiting for the first key frame also return 0, so 0 does not prove that
// anything was written.
ARCHIVRA_API int ARCHIVRA_InputRecData(void* hRec, const void* pData, int nLength, int nFrameType, int nStampLow,
                                       int nStampHigh) {
    RecordWriter* writer = Writers().Find(hRec);
    if (writer == nullptr) return 1;
    return writer->Input(static_cast<const uint8_t*>(pData), nLength, nFrameType, nStampLow, nStampHigh);
}

// Gives an empty string while no file is open. Longer paths are cut to 259 units, which leaves
// room for the terminator.
ARCHIVRA_API int ARCHIVRA_GetFileName(void* hRec, char16_t* pszName) {
    RecordWriter* writer = Writers().Find(hRec);
    if (writer == nullptr || pszName == nullptr) return 1;
    const std::u16string name = writer->FileName().substr(0, kFileNameUnits - 1);
    std::memcpy(pszName, name.data(), name.size() * sizeof(char16_t));
    pszName[name.size()] = u'\0';
    return 0;
}

// Removing the handle first makes a second close find nothing and return 1.
ARCHIVRA_API int ARCHIVRA_CloseRecHandle(void* hRec) {
    std::unique_ptr<RecordWriter> writer = Writers().Remove(hRec);
    return writer ? 0 : 1;  // the destructor completes the file
}

ARCHIVRA_API int ARCHIVRA_OpenSearchHandle(void** phSearch) {
    if (phSearch == nullptr) return 1;
    *phSearch = Searches().Add(std::make_unique<RecordSearch>());
    return 0;
}

// Must not be called from a search callback, which runs with the same non-recursive lock held.
ARCHIVRA_API int ARCHIVRA_SetSearchMsgCB(void* hSearch, void* pUser, ARCHIVRA_SearchMsgCallback pfnCallback) {
    RecordSearch* search = Searches().Find(hSearch);
    if (search == nullptr) return 1;
    search->SetMsgCallback(pUser, pfnCallback);
    return 0;
}

ARCHIVRA_API int ARCHIVRA_SetSearchDataCB(void* hSearch, void* pUser, ARCHIVRA_SearchDataCallback pfnCallback) {
    RecordSearch* search = Searches().Find(hSearch);
    if (search == nullptr) return 1;
    search->SetDataCallback(pUser, pfnCallback);
    return 0;
}

// Returns once the thread is started; results arrive through the callbacks. A search still running
// on this handle is stopped and joined first, so the call can wait for its current callback.
ARCHIVRA_API int ARCHIVRA_StartSearch(void* hSearch, const char16_t* pszDevIdno, int nChannel, int nRecType, int nYear,
                                      int nMonth, int nDay, int nBeginSecond, int nEndSecond) {
    RecordSearch* search = Searches().Find(hSearch);
    if (search == nullptr || pszDevIdno == nullptr) return 1;
    search->Start({pszDevIdno, nChannel, nRecType, nYear, nMonth, nDay, nBeginSecond, nEndSecond});
    return 0;
}

ARCHIVRA_API int ARCHIVRA_StopSearch(void* hSearch) {
    RecordSearch* search = Searches().Find(hSearch);
    if (search == nullptr) return 1;
    search->Stop();
    return 0;
}

ARCHIVRA_API int ARCHIVRA_CloseSearchHandle(void* hSearch) {
    std::unique_ptr<RecordSearch> search = Searches().Remove(hSearch);
    return search ? 0 : 1;  // the destructor stops it
}

#pragma once

// The query through which the track replay control asks the server for the stored track of one vehicle over a
// time range (LINKARA_VT family). It owns one query handle, remembers the last query so that the control can
// tell whether a new search is needed, and hands the library's three callbacks to its owner. It keeps no
// points. UI thread, except the owner's callbacks, which run on the library's query thread.

#include <cstdint>

#include <QString>

#include "linkara/linkara.h"
#include "platform/WinTypes.h"

// Year to second filled by the caller; day of week and milliseconds 0.
using TrackQueryTime = SYSTEMTIME;

// What the search asks of the network client library; tests may install their own.
struct TrackSearchCalls {
    int (*openVehiTrack)(void** ppHandle) = &LINKARA_VTOpenVehiTrack;
    int (*setMsgCB)(void* hQuery, void* pUser, QueryMsgCallback pfn) = &LINKARA_VTSetVTrackMsgCB;
    int (*setDataCB)(void* hQuery, void* pUser, QueryDataCallback pfn) = &LINKARA_VTSetVTrackDataCB;
    int (*setCountCB)(void* hQuery, void* pUser, QueryCountCallback pfn) = &LINKARA_VTSetVTrackCountCB;
    int (*startVehiTrack)(void* hQuery, const char* pszIdno, const time16* pBegin, const time16* pEnd, int nOption1,
                          int nOption2, int nOption3) = &LINKARA_VTStartVehiTrack;
    int (*stopVehiTrack)(void* hQuery) = &LINKARA_VTStopVehiTrack;
    int (*closeVehiTrack)(void* hQuery) = &LINKARA_VTCloseVehiTrack;
};
void SetTrackSearchCalls(const TrackSearchCalls& calls);
const TrackSearchCalls& GetTrackSearchCalls();

// Receives the query's results on the library's query thread. The records belong to the library and are valid
// only during the call: the owner copies what it keeps.
class ITrackSearchOwner {
public:
    virtual ~ITrackSearchOwner() = default;
    // kind 1 failed (code 101, 110 or the server's result byte), 3 finished (code 0).
    virtual void OnSearchMsg(int nKind, int nCode) = 0;
    // One TrackDataRecord (148 bytes).
    virtual void OnTrackData(const uint8_t* pRecord) = 0;
    // The TrackCountRecord's three values, the announced count first.
    virtual void OnCountRecord(int32_t nCount, int32_t nExtra1, int32_t nExtra2) = 0;
};

class CTrackSearch {
public:
    // Byte layout of the records the callbacks receive.
    static constexpr size_t kDataRecordSize = 148;
    static constexpr size_t kDataIdno = 4;
    static constexpr size_t kDataIdnoSize = 32;
    static constexpr size_t kDataDevIdno = 36;
    static constexpr size_t kDataDevIdnoSize = 40;
    static constexpr size_t kDataGps = 72;
    static constexpr size_t kDataTime = 144;

    CTrackSearch() = default;
    virtual ~CTrackSearch();
    CTrackSearch(const CTrackSearch&) = delete;
    CTrackSearch& operator=(const CTrackSearch&) = delete;

    // Before the first Open: the callbacks' receiver.
    void SetOwner(ITrackSearchOwner* pOwner) { m_pOwner = pOwner; }
    // Opens the handle and registers the callbacks once; 1.
    int Open();
    // Stores the query: option 2 = valueA (distance, metres), option 3 = valueB (parking, seconds), option 1 =
    // valueC (1). Returns valueA.
    int SetQuery(const QString& vehicle, const TrackQueryTime& begin, const TrackQueryTime& end, int valueA, int valueB,
                 int valueC);
    // 1 when the stored query is the same: the text exactly (letter case counts), the times to the second, the
    // three values.
    int IsSameQuery(const QString& vehicle, const TrackQueryTime& begin, const TrackQueryTime& end, int valueA,
                    int valueB, int valueC) const;
    // Opens when needed and starts the stored query; 1.
    int Start();
    // Stops a query (returns after the library's thread ended); 1.
    int Stop();
    // Closes the handle; a later Start opens a new one. 1.
    int Close();
    bool IsRunning() const { return m_bRunning; }
    bool HasHandle() const { return m_hQuery != nullptr; }

    int Option1() const { return m_nOption1; }
    int Option2() const { return m_nOption2; }
    int Option3() const { return m_nOption3; }
    const QString& Vehicle() const { return m_strVehicle; }

private:
    static void OnSearchMsgCB(int nKind, int nCode, void* pUser);
    static void OnSearchDataCB(const void* pRecord, void* pUser);
    static void OnSearchCountCB(intptr_t nCount, void* pUser);

    void* m_hQuery = nullptr;
    bool m_bRunning = false;
    ITrackSearchOwner* m_pOwner = nullptr;
    QString m_strVehicle;
    TrackQueryTime m_begin{};
    TrackQueryTime m_end{};
    int m_nOption1 = 1;
    int m_nOption2 = 0;
    int m_nOption3 = 0;
};

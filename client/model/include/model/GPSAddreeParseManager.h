#pragma once

// The program's one reverse-geocoding service over the map library's geocoder: synchronous look-ups of an
// address or city, and asynchronous requests whose results come on the map library's thread and go to the
// requester's callback (called outside the manager's lock; it must copy the texts and post them).
//
// Lock: m_lock guards the handle's use for requests, the pending table and the pool hand-outs.

#include <cstdint>
#include <set>

#include <QString>

#include "foundation/MutexLock.h"
#include "foundation/StaticObject.h"
#include "model/ObjPool.h"

// (found, address, city, tag, user); the texts live only during the call.
using GeocodeResultCB = void (*)(int bFound, const QString& address, const QString& city, int32_t nTag, void* pUser);

struct GPSAdressInfo {
    GeocodeResultCB callback = nullptr;
    void* user = nullptr;
    int32_t tag = 0;
    int32_t first = 0;   // millionths of a degree, GPS byte 40
    int32_t second = 0;  // millionths of a degree, GPS byte 44
};

class CGPSAddreeParseManager : public CStaticObject<CGPSAddreeParseManager> {
public:
    static constexpr size_t kPoolGrowStep = 10;
    static constexpr size_t kPoolKeepFree = 1024;

    CGPSAddreeParseManager();
    ~CGPSAddreeParseManager() override;

    // 0 when one is open already; else opens it for the current map type and returns 1.
    int OpenGeocoder();
    int OpenGeocoderFor(int nMapType);
    // 1 when a geocoder was closed; after the return no result of it arrives.
    int CloseGeocoder();
    int GetAddress(int32_t nFirst, int32_t nSecond, QString& out) const;
    int GetCity(int32_t nFirst, int32_t nSecond, QString& out) const;
    // 1 when the request went out; its callback follows once on the map library's thread.
    int RequestAddress(GeocodeResultCB callback, void* user, int32_t nTag, int32_t nFirst, int32_t nSecond);

    size_t PendingCount() const;
    size_t PoolFreeCount() const { return m_pool.FreeCount(); }
    bool IsOpen() const;

private:
    static void OnGeocoderResult(int bFound, const char16_t* address, const char16_t* city, void* pKey, int nReserved,
                                 void* pUser);
    int Lookup(bool bCity, int32_t nFirst, int32_t nSecond, QString& out) const;

    mutable CMutexLock m_lock;  // guards the members below
    void* m_hGeocoder = nullptr;
    std::set<GPSAdressInfo*> m_pending;
    CObjPool<GPSAdressInfo> m_pool;
};

extern CGPSAddreeParseManager g_GPSAddreeParseManager;

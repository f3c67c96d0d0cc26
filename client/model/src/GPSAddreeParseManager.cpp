/*
 * Turns coordinates into address texts through the map library's geocoder, either at once
 * (GetAddress, GetCity) or by a request answered later through a callback. A geocoder must be open
 * for both. Each request lives in a pooled record that is also the key handed to the library, and
 * m_pending holds those still unanswered. m_lock guards the handle and that set.
 */
#include "model/GPSAddreeParseManager.h"

#include "foundation/AutoLock.h"
#include "foundation/ConfigLumivoINI.h"
#include "model/MapLibrary.h"

CGPSAddreeParseManager g_GPSAddreeParseManager;

using namespace model;

namespace {

constexpr int kGeocoderQueue = 100000;
constexpr int kTextChars = 260;

std::u16string DegreesText(int32_t micro) {
    // Coordinates come in millionths of a degree: 12345678 becomes "12.345678".
    QString text = QString::number(micro / 1000000.0, 'f', 6);
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

}  // namespace

CGPSAddreeParseManager::CGPSAddreeParseManager() : m_pool(kPoolGrowStep, kPoolKeepFree) {}

CGPSAddreeParseManager::~CGPSAddreeParseManager() {
    // Closing comes first, so that no result callback is still running when the remaining requests
    // go back to the pool. Their own callbacks are not called.
    CloseGeocoder();
    CAutoLock guard(&m_lock);
    for (GPSAdressInfo* request : m_pending) m_pool.Put(request);
    m_pending.clear();
}

int CGPSAddreeParseManager::OpenGeocoder() {
    return OpenGeocoderFor(g_ConfigLumivoINI.GetMapType());
}

int CGPSAddreeParseManager::OpenGeocoderFor(int nMapType) {
    const MapLibraryCalls& calls = GetMapLibraryCalls();
    CAutoLock guard(&m_lock);
    // Returns 0 also when a geocoder is already open: the open one stays, whatever map type is
    // asked for now.
    if (m_hGeocoder || !calls.openGeocoder) return 0;
    int engine = 0, mode = 1;
    // Types 3 and 9 pass their own number as the engine, with mode 4; type 5, for example, opens
    // engine 0 with mode 1.
    if (nMapType == 3 || nMapType == 9) {
        engine = nMapType;
        mode = 4;
    }
    void* handle = nullptr;
    calls.openGeocoder(engine, kGeocoderQueue, mode, &handle);
    if (!handle) return 0;
    m_hGeocoder = handle;
    // The library hands this pointer back as pUser, which is how the static callback finds its
    // manager.
    if (calls.setGeocoderCBEx) calls.setGeocoderCBEx(m_hGeocoder, this, &CGPSAddreeParseManager::OnGeocoderResult);
    return 1;
}

int CGPSAddreeParseManager::CloseGeocoder() {
    void* handle = nullptr;
    {
        CAutoLock guard(&m_lock);
        handle = m_hGeocoder;
        // Taken out under the lock, so of two closing calls only one gets the handle, and new
        // requests are refused from here on.
        m_hGeocoder = nullptr;
    }
    if (!handle) return 0;
    // Outside the lock: the close waits for a result callback that may be waiting for the lock.
    if (GetMapLibraryCalls().closeGeocoder) GetMapLibraryCalls().closeGeocoder(handle);
    return 1;
}

bool CGPSAddreeParseManager::IsOpen() const {
    CAutoLock guard(&m_lock);
    return m_hGeocoder != nullptr;
}

size_t CGPSAddreeParseManager::PendingCount() const {
    CAutoLock guard(&m_lock);
    return m_pending.size();
}

int CGPSAddreeParseManager::Lookup(bool bCity, int32_t nFirst, int32_t nSecond, QString& out) const {
    const MapLibraryCalls& calls = GetMapLibraryCalls();
    auto fn = bCity ? calls.getCeoCity : calls.getCeoAddress;
    void* handle = nullptr;
    {
        CAutoLock guard(&m_lock);
        handle = m_hGeocoder;
    }
    // The library is called after the lock is released, with a copy of the handle. On any failure
    // the result is 0 and out keeps its old text.
    if (!fn || !handle) return 0;
    std::u16string first = DegreesText(nFirst), second = DegreesText(nSecond);
    char16_t buffer[kTextChars] = {};
    // The library is told 259 of the 260 characters, which leaves room for the terminator.
    if (fn(handle, first.c_str(), second.c_str(), buffer, kTextChars - 1) != 0) return 0;
    buffer[kTextChars - 1] = 0;
    out = QString::fromUtf16(buffer);
    return 1;
}

int CGPSAddreeParseManager::GetAddress(int32_t nFirst, int32_t nSecond, QString& out) const {
    return Lookup(false, nFirst, nSecond, out);
}

int CGPSAddreeParseManager::GetCity(int32_t nFirst, int32_t nSecond, QString& out) const {
    return Lookup(true, nFirst, nSecond, out);
}

int CGPSAddreeParseManager::RequestAddress(GeocodeResultCB callback, void* user, int32_t nTag, int32_t nFirst,
                                           int32_t nSecond) {
    const MapLibraryCalls& calls = GetMapLibraryCalls();
    CAutoLock guard(&m_lock);
    if (!m_hGeocoder || !calls.geocoderAddress) return 0;
    GPSAdressInfo* request = m_pool.Get();
    if (!request) return 0;
    *request = GPSAdressInfo{callback, user, nTag, nFirst, nSecond};
    // Entered before the library is called, because a result whose key is not in the set is
    // dropped. When the library refuses the request, the entry is taken out again and the callback
    // is never called.
    m_pending.insert(request);
    std::u16string first = DegreesText(nFirst), second = DegreesText(nSecond);
    if (calls.geocoderAddress(m_hGeocoder, first.c_str(), second.c_str(), request) == 0) return 1;
    m_pending.erase(request);
    m_pool.Put(request);
    return 0;
}

void CGPSAddreeParseManager::OnGeocoderResult(int bFound, const char16_t* address, const char16_t* city, void* pKey,
                                              int /*nReserved*/, void* pUser) {
    auto* self = static_cast<CGPSAddreeParseManager*>(pUser);
    auto* request = static_cast<GPSAdressInfo*>(pKey);
    GPSAdressInfo copy;
    {
        CAutoLock guard(&self->m_lock);
        auto it = self->m_pending.find(request);
        if (it == self->m_pending.end()) return;  // never sent, or answered already
        self->m_pending.erase(it);
        // Copied because the record goes back to the pool before the callback runs and may then
        // serve another request. The callback runs outside the lock, so it can send a new request
        // itself.
        copy = *request;
    }
    self->m_pool.Put(request);
    if (copy.callback)
        copy.callback(bFound, address ? QString::fromUtf16(address) : QString(),
                      city ? QString::fromUtf16(city) : QString(), copy.tag, copy.user);
}

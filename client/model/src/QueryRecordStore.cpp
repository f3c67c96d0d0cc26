/*
 * Keeps private copies of query records in the order they were added and answers lookups by
 * scanning them under one lock. The pointers it hands out refer to its own copies and outlive the
 * lock, so they hold good only until Clear frees the records. Device collection goes on from the
 * records to the global device registry.
 */
#include "model/QueryRecordStore.h"

#include <cstring>

#include "foundation/AutoLock.h"
#include "model/DevBase.h"
#include "model/ModelRecords.h"

CQueryRecordStore g_QueryRecordStore;

using namespace model;

void CQueryRecordStore::Fill(const std::vector<QueryRecord>& records) {
    for (const QueryRecord& record : records) Add(record);
}

void CQueryRecordStore::Add(const QueryRecord& record) {
    // The copy is made before the lock is taken, so the lock covers only the append.
    auto copy = std::make_unique<QueryRecord>(record);
    CAutoLock guard(&m_lock);
    m_records.push_back(std::move(copy));
}

void CQueryRecordStore::Clear() {
    CAutoLock guard(&m_lock);
    m_records.clear();
}

const QueryRecord* CQueryRecordStore::FindById(int32_t nId) const {
    CAutoLock guard(&m_lock);
    for (const auto& record : m_records)
        if (ReadI32(*record, query::kId) == nId) return record.get();
    return nullptr;
}

const QueryRecord* CQueryRecordStore::FindByName(std::string_view name) const {
    CAutoLock guard(&m_lock);
    // Only records whose flag is 0 can match; the earliest one added wins.
    for (const auto& record : m_records)
        if (ReadI32(*record, query::kFlag) == 0 && ReadText(*record, query::kName, query::kTextSize) == name)
            return record.get();
    return nullptr;
}

void CQueryRecordStore::CollectActive(std::vector<const QueryRecord*>& out) const {
    CAutoLock guard(&m_lock);
    for (const auto& record : m_records)
        if (ReadI32(*record, query::kState) == 0) out.push_back(record.get());
}

// Returns the size of the whole map, including what the caller had in it. Idnos the registry does
// not know are skipped.
size_t CQueryRecordStore::CollectDevices(DeviceIdMap& out) const {
    CAutoLock guard(&m_lock);
    for (const auto& record : m_records) {
        for (size_t offset : {query::kFirstIdno, query::kSecondIdno}) {
            std::string_view idno = ReadText(*record, offset, query::kTextSize);
            if (idno.empty()) continue;
            if (auto device = g_VMgrDevice.FindDeviceByIdno(idno)) out.emplace(device->GetId(), device);
        }
    }
    return out.size();
}

size_t CQueryRecordStore::Count() const {
    CAutoLock guard(&m_lock);
    return m_records.size();
}

void CopyQueryRecord(const QueryRecord& record, uint8_t* pBuffer) {
    // The buffer must hold at least record.size() bytes; a null one is ignored.
    if (pBuffer) std::memcpy(pBuffer, record.data(), record.size());
}

/*
 * Holds variant records in a map keyed by their decoded name and guards it with one lock. Records
 * are stored as shared pointers to const copies, so one that was found stays usable after it has
 * been removed from the map. Lookups by id or raw name scan the map, while lookups by key use it
 * directly.
 */
#include "model/RecordStore.h"

#include "model/ModelText.h"

using model::VariantRecord;

namespace model {
QString RecordNameToText(const VariantRecord& record) {
    return AnsiText(record.Name());
}

int32_t GetFirstMember(const VariantRecord& record) {
    return record.Id();
}
}  // namespace model

bool CRecordStore::Update(const VariantRecord& record) {
    const QString key = model::RecordNameToText(record);
    CAutoLock guard(&m_lock);
    // A name already present is refused, not replaced: the stored record stays and the caller gets
    // false.
    if (m_records.count(key)) return false;
    m_records.emplace(key, std::make_shared<const VariantRecord>(record));
    return true;
}

bool CRecordStore::Remove(int32_t id) {
    CAutoLock guard(&m_lock);
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if (it->second->Id() == id) {
            m_records.erase(it);
            return true;
        }
    }
    return false;
}

VariantRecordPtr CRecordStore::FindById(int32_t id) const {
    CAutoLock guard(&m_lock);
    for (const auto& [key, record] : m_records) {
        if (record->Id() == id) return record;
    }
    return nullptr;
}

VariantRecordPtr CRecordStore::FindByName(std::string_view name) const {
    CAutoLock guard(&m_lock);
    for (const auto& [key, record] : m_records) {
        // Compares the raw name bytes, not the decoded key, which is why the map cannot be
        // searched directly here.
        if (record->Name() == name) return record;
    }
    return nullptr;
}

VariantRecordPtr CRecordStore::FindByKey(const QString& key) const {
    CAutoLock guard(&m_lock);
    auto it = m_records.find(key);
    return it == m_records.end() ? nullptr : it->second;
}

QString CRecordStore::GetNameText(std::string_view name) const {
    const VariantRecordPtr record = FindByName(name);
    return record ? model::RecordNameToText(*record) : QString();
}

void CRecordStore::Search(const QString& text, VariantRecordMap& out) const {
    CAutoLock guard(&m_lock);
    for (const auto& [key, record] : m_records) {
        // The match is case-sensitive, and an empty text matches every record. Entries already in
        // the output are kept.
        if (key.contains(text)) out.emplace(key, record);
    }
}

VariantRecordMap CRecordStore::CopyAll() const {
    CAutoLock guard(&m_lock);
    return m_records;
}

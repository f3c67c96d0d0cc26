/*
 * Keeps the lines by name, together with lists of point names and vehicle types, all under one
 * lock. UpdateLine adds a line and starts loading its stations in the background; the static
 * callbacks receive the store as their user pointer and fill the lists.
 */
#include "model/LineStore.h"

#include <algorithm>

#include "model/ModelText.h"

using namespace model;

CLineStore g_LineStore;

CLineStore::~CLineStore() {
    Clear();
}

// Returns 1 only when a line was added. A short record or a name already stored gives 0, and the
// stored line is not changed; bytes past kLineRecordSize are ignored.
int CLineStore::UpdateLine(std::span<const uint8_t> record) {
    if (record.size() < kLineRecordSize) return 0;
    LineRecord copy;
    std::copy_n(record.begin(), kLineRecordSize, copy.begin());
    const QString name = LineNameOf(copy);
    CAutoLock guard(&m_lock);
    if (m_lines.count(name) != 0) return 0;
    auto line = std::make_unique<CLineInfo>(copy);
    CLineInfo* added = line.get();
    m_lines.emplace(name, std::move(line));
    added->StartLoad();
    return 1;
}

CLineInfo* CLineStore::FindLine(std::string_view first, std::string_view second) const {
    return FindLineByName(AnsiText(std::string(first) + '-' + std::string(second)));
}

// The store keeps ownership, so the pointer must not be used after Clear.
CLineInfo* CLineStore::FindLineByName(const QString& name) const {
    CAutoLock guard(&m_lock);
    const auto it = m_lines.find(name);
    return it == m_lines.end() ? nullptr : it->second.get();
}

QStringList CLineStore::GetLineNames() const {
    CAutoLock guard(&m_lock);
    QStringList names;
    for (const auto& [name, line] : m_lines) names << name;
    return names;
}

void CLineStore::AddFirstPoint(std::string_view text) {
    const QString point = AnsiText(text);
    CAutoLock guard(&m_lock);
    m_firstPoints << point;
}

void CLineStore::AddSecondPoint(std::string_view text) {
    const QString point = AnsiText(text);
    CAutoLock guard(&m_lock);
    m_secondPoints << point;
}

void CLineStore::AddVehicleType(std::string_view text) {
    // Empty types are dropped, whereas the two point lists accept empty names.
    if (text.empty()) return;
    const QString type = AnsiText(text);
    CAutoLock guard(&m_lock);
    m_vehicleTypes << type;
}

QStringList CLineStore::GetFirstPoints() const {
    CAutoLock guard(&m_lock);
    return m_firstPoints;
}

QStringList CLineStore::GetSecondPoints() const {
    CAutoLock guard(&m_lock);
    return m_secondPoints;
}

QStringList CLineStore::GetVehicleTypes() const {
    CAutoLock guard(&m_lock);
    return m_vehicleTypes;
}

void CLineStore::Clear() {
    // Destroying a line waits for its loader, which may take long, so the lines are moved out
    // first and other threads can use the store meanwhile.
    std::map<QString, std::unique_ptr<CLineInfo>> lines;
    {
        CAutoLock guard(&m_lock);
        lines.swap(m_lines);
        m_firstPoints.clear();
        m_secondPoints.clear();
        m_vehicleTypes.clear();
    }
    lines.clear();  // joins each line's loader outside the store's lock
}

void CLineStore::OnStartEndPoint(int kind, const char* name, void* user) {
    if (!name || !user) return;
    auto* store = static_cast<CLineStore*>(user);
    // Kind 0 is a first point; any other kind is filed as a second one.
    if (kind == 0)
        store->AddFirstPoint(name);
    else
        store->AddSecondPoint(name);
}

void CLineStore::OnVehicleType(const char* name, void* user) {
    if (!name || !user) return;
    static_cast<CLineStore*>(user)->AddVehicleType(name);
}

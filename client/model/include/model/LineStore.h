#pragma once

// The bus lines of the KEMB variant, keyed by line name, and the three name lists of the bus-line service
// (start points, end points, vehicle types). One global store (g_LineStore); every operation holds the
// store's lock. Lines live until Clear or the store's destruction; pointers handed out stay valid until then.

#include <map>
#include <memory>
#include <span>
#include <string_view>

#include <QString>
#include <QStringList>

#include "foundation/AutoLock.h"
#include "foundation/MutexLock.h"
#include "foundation/StaticObject.h"
#include "model/LineInfo.h"

class CLineStore : public CStaticObject<CLineStore> {
public:
    CLineStore() = default;
    ~CLineStore() override;

    // Adds a line from its 168-byte record (a longer span gives its first 168 bytes) and starts loading its
    // stations. 1 when added; 0 when a line of that name exists (nothing changes) or the record is short.
    int UpdateLine(std::span<const uint8_t> record);
    // The line named "first-second" (8-bit texts in the ANSI code page), or null.
    CLineInfo* FindLine(std::string_view first, std::string_view second) const;
    CLineInfo* FindLineByName(const QString& name) const;
    QStringList GetLineNames() const;

    void AddFirstPoint(std::string_view text);
    void AddSecondPoint(std::string_view text);
    // Empty texts are not added.
    void AddVehicleType(std::string_view text);
    QStringList GetFirstPoints() const;
    QStringList GetSecondPoints() const;
    QStringList GetVehicleTypes() const;

    // Drops every line (joining their loaders) and empties the lists.
    void Clear();

    // Callbacks for the bus-line library (user pointer = the store): kind 0 a start point, any other an
    // end point; and a vehicle type.
    static void OnStartEndPoint(int kind, const char* name, void* user);
    static void OnVehicleType(const char* name, void* user);

private:
    mutable CMutexLock m_lock;  // guards the members below
    std::map<QString, std::unique_ptr<CLineInfo>> m_lines;
    QStringList m_firstPoints;
    QStringList m_secondPoints;
    QStringList m_vehicleTypes;
};

extern CLineStore g_LineStore;

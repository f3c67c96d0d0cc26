#pragma once

// A vehicle on a map as the MAP_ calls set it, with the entries of its menu.

#include <array>
#include <cstdint>
#include <map>
#include <memory_resource>
#include <string>

#include <QPointF>
#include <QString>

#include "GpsDatum.h"
#include "Viewport.h"

namespace cartola {

constexpr int kVehicleMenus = 5;

struct VehicleMenu {
    bool bSet = false;
    QString caption;
    bool bHasSub = false;
    std::map<int, QString> subItems;  // by sub-item index; shown in that order
};

// A vehicle's text, kept in its store's memory: a fleet's texts are otherwise a heap's worth of small blocks that
// the heap gives back only by a trim of all of it. Read as a QString.
class CVehicleText {
public:
    explicit CVehicleText(std::pmr::memory_resource* memory = std::pmr::get_default_resource()) : m_text(memory) {}

    CVehicleText& operator=(const QString& text) {
        m_text.assign(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
        return *this;
    }
    // A null pointer reads as an empty text.
    void Assign(const char16_t* text) {
        if (text == nullptr) {
            m_text.clear();
        } else {
            m_text.assign(text);
        }
    }
    bool isEmpty() const { return m_text.empty(); }
    operator QString() const {  // read where a QString is
        return QString::fromUtf16(m_text.data(), static_cast<qsizetype>(m_text.size()));
    }
    QString toHtmlEscaped() const { return QString(*this).toHtmlEscaped(); }

private:
    std::pmr::u16string m_text;
};

struct MapVehicle {
    MapVehicle() = default;
    // Its texts in the memory given.
    explicit MapVehicle(std::pmr::memory_resource* memory) : name(memory), speed(memory), time(memory), tip(memory) {}

    void* key = nullptr;
    uint64_t nSerial = 0;  // unique per insertion: a key deleted and inserted again is another vehicle
    CVehicleText name;
    int nIcon = 0;
    bool bPlaced = false;  // has a position
    LonLat pos;            // set with SetPos
    QPointF world;         // pos in world pixels at zoom 0 (WorldPixel): a paint only scales it
    int nSector = 0;
    int nStateIcon = 1;
    CVehicleText speed;
    CVehicleText time;
    CVehicleText tip;
    std::array<VehicleMenu, kVehicleMenus> menus;

    void SetPos(LonLat p) {
        pos = p;
        world = WorldPixel(p, 0);
    }
};

}  // namespace cartola

/*
 * Visits vehicles in list order, keeping the position in m_next so that each slice resumes where
 * the last one ended.
 */
#include "devtree/VehicleWalk.h"

#include <utility>

#include "model/VehicleBase.h"

void CVehicleWalk::Start(std::vector<std::shared_ptr<CVehicleBase>> vehicles, Visit visit, Done done) {
    // The walk being replaced reads the same members, so it ends before they change.
    m_work.Stop();
    m_vehicles = std::move(vehicles);
    m_next = 0;
    m_visit = std::move(visit);
    m_work.Start(
        [this](const CSlicedWork::SliceUp& sliceUp) {
            while (m_next < m_vehicles.size()) {
                // Null entries are skipped but still advance the position.
                if (const auto& vehicle = m_vehicles[m_next++]) m_visit(*vehicle);
                // The clock is read every so many vehicles: a vehicle takes microseconds.
                if (m_next % 256 == 0 && m_next < m_vehicles.size() && sliceUp()) return false;
            }
            m_vehicles.clear();
            return true;
        },
        std::move(done));
}

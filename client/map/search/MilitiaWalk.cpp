/*
 * Collects matches in m_found while CVehicleWalk feeds it vehicles, then sorts them and hands them
 * to the caller's done in one vector.
 */
#include "map/search/MilitiaWalk.h"

#include <algorithm>
#include <utility>

#include "model/GeoShape.h"
#include "model/VehicleBaseMgr.h"

using resource::Militia;

void CMilitiaWalk::Start(const CGeoShape* shape, Done done) {
    Stop();
    m_walk.Start(
        g_VehicleBaseMgr.CopyVehicleList(),
        [this, shape](const CVehicleBase& vehicle) {
            std::optional<Militia> militia = resource::MilitiaOf(vehicle);
            if (militia && (shape == nullptr || shape->ContainsGeo({militia->dLongitude, militia->dLatitude})))
                m_found.push_back(std::move(*militia));
        },
        [this, done = std::move(done)](bool) {
            // Taken out of the member before done runs: done may call Start, whose Stop clears
            // m_found.
            std::vector<Militia> found = std::move(m_found);
            m_found.clear();
            // The vehicle list comes in IDNO order, which is mostly the devices' order too.
            const auto byDevice = [](const Militia& a, const Militia& b) { return a.nDevId < b.nDevId; };
            // Stable, so two vehicles with the same lowest device id keep their order from the
            // vehicle list.
            if (!std::is_sorted(found.begin(), found.end(), byDevice))
                std::stable_sort(found.begin(), found.end(), byDevice);
            if (done) done(std::move(found));
        });
}

void CMilitiaWalk::Stop() {
    m_walk.Stop();
    m_found.clear();
}

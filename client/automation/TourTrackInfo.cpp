// The screenshot tour's entries for the track information pane's two charts: a morning's demo track replayed
// two thirds of the way, the mouse over one bar.

#include "automation/Tour.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <cmath>
#include <memory>

#include "controls/CxButton.h"
#include "foundation/TimeUtil.h"
#include "map/track/DlgPaneTrackInfo.h"
#include "map/track/TrackMessages.h"
#include "map/track/WndTrackSpeed.h"
#include "map/track/WndTrackYouliang.h"
#include "model/DevBase.h"
#include "model/SvrVersion.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace shell {

namespace {

constexpr int kPoints = 180;
constexpr int kReplayed = 120;

// The key a point names its vehicle by: the first demo vehicle's (its main device's before server version 2).
std::string FirstVehicleKey() {
    VehicleMap vehicles;
    g_VehicleBaseMgr.GetVehicles(vehicles);
    for (const auto& [idno, vehicle] : vehicles) {
        if (g_SvrVersion.IsVersion2()) return idno;
        if (const DevicePtr device = vehicle->GetMainDevice()) return device->GetIdno();
    }
    return {};
}

// A morning drive every 10 s: speeds rising and falling between stops, a tank slowly emptying.
std::shared_ptr<std::vector<_VehicleTrack_S>> DemoTrack() {
    auto points = std::make_shared<std::vector<_VehicleTrack_S>>(kPoints);
    const std::string key = FirstVehicleKey();
    for (int i = 0; i < kPoints; ++i) {
        _VehicleTrack_S& p = (*points)[i];
        p.SetIdno(key);
        p.mileage = static_cast<uint32_t>(i * 120);
        SYSTEMTIME t{};
        t.wYear = 2026;
        t.wMonth = 12;
        t.wDay = 13;
        t.wHour = static_cast<WORD>(8 + i * 10 / 3600);
        t.wMinute = static_cast<WORD>(i * 10 / 60 % 60);
        t.wSecond = static_cast<WORD>(i * 10 % 60);
        p.gps.time = EncodePackedTime(t);
        const double wave = std::sin(i / 14.0);
        const auto speedTenths = static_cast<uint32_t>(wave > -0.6 ? 550 + 420 * wave + (i % 7) * 15 : 0);
        const auto fuel = static_cast<uint32_t>(6200 - i * 9);
        p.gps.speedWord = (fuel << 14) | speedTenths;
        p.gps.status1 = 1;
        p.gps.longitude = 114000000 + i * 300;
        p.gps.mileage = 152000 + p.mileage;
        p.gps.latitude = 22500000 + i * 120;
    }
    return points;
}

void Send(QWidget* window, UINT message, WPARAM wParam) {
    platform::ui::MessageTargetOf(window)->Dispatch(message, wParam, 0);
}

CTour::Entry ChartEntry(const QString& name, int tab) {
    return {name,
            [tab]() -> QWidget* {
                auto points = DemoTrack();
                auto* pane = new CDlgPaneTrackInfo(
                    nullptr, [points](int index) { return index < kPoints ? &(*points)[index] : nullptr; },
                    [] { return QString(); }, [](int32_t, int32_t, int32_t) { return false; });
                pane->setGeometry(120, 160, 1000, 280);  // away from the pointer, which would light a tab
                Send(pane, WM_TRACK_COUNT, kPoints);
                Send(pane, WM_TRACK_POINT, kPoints);  // one batch: every point
                Send(pane, WM_TRACK_RECEIVED, kPoints);
                Send(pane, WM_TRACK_PLAYSTART, 0);
                Send(pane, WM_TRACK_PLAYPOS, kReplayed);
                if (tab == CDlgPaneTrackInfo::kTabFuel) {
                    pane->TabButton(CDlgPaneTrackInfo::kTabFuel)->show();
                    pane->OnTabFuel();
                } else {
                    pane->OnTabSpeed();
                }
                pane->show();
                CWndTrackBackInfo* chart = tab == CDlgPaneTrackInfo::kTabFuel
                                               ? static_cast<CWndTrackBackInfo*>(pane->FuelChart())
                                               : static_cast<CWndTrackBackInfo*>(pane->SpeedChart());
                chart->BarCount();  // the bars now, not at the next sync
                // The mouse over a bar a third along.
                QWidget* viewport = chart->viewport();
                const QPointF at(viewport->width() * 0.3, viewport->height() * 0.55);
                QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                                 Qt::NoModifier);
                QCoreApplication::sendEvent(viewport, &move);
                return pane;
            },
            300,
            // At once: the charts' bar timer must not outlive their points.
            [](QWidget* pane) { delete pane; }};
}

}  // namespace

std::vector<CTour::Entry> TrackInfoTourEntries(CTarnvikApp*) {
    return {ChartEntry(QStringLiteral("track_chart_speed"), CDlgPaneTrackInfo::kTabSpeed),
            ChartEntry(QStringLiteral("track_chart_fuel"), CDlgPaneTrackInfo::kTabFuel)};
}

namespace {
const CTour::Registration kTrackInfoTourEntries(1400, &TrackInfoTourEntries);
}  // namespace

}  // namespace shell

#include "frame/FleetCounterDriver.h"

#include <QTimer>

#include <map>
#include <utility>

#include "model/FleetStatusCounter.h"
#include "model/ModelEnv.h"

namespace {

class Driver {
public:
    Driver() {
        m_second.setInterval(CFleetCounterDriver::kRefreshMs);
        QObject::connect(&m_second, &QTimer::timeout, [this] { Refresh(true); });
        m_catchUp.setSingleShot(true);
        m_catchUp.setInterval(0);
        QObject::connect(&m_catchUp, &QTimer::timeout, [this] { Refresh(false); });
    }

    int Join(CFleetCounterDriver::Listener listener) {
        if (m_listeners.empty()) m_second.start();
        m_listeners.emplace(++m_lastTicket, std::move(listener));
        return m_lastTicket;
    }
    void Leave(int ticket) {
        m_listeners.erase(ticket);
        if (!m_listeners.empty()) return;
        m_second.stop();
        m_catchUp.stop();
    }
    void RefreshSoon() {
        if (!m_listeners.empty()) m_catchUp.start();
    }

private:
    void Refresh(bool timed) {
        g_FleetStatusCounter.Refresh(model::LostClock::Now());
        const bool through = !g_FleetStatusCounter.IsCatchingUp();
        if (through)
            m_catchUp.stop();
        else
            m_catchUp.start();
        // A listener may leave meanwhile (a strip closed by what it does).
        const auto listeners = m_listeners;
        for (const auto& [ticket, listener] : listeners) {
            if (m_listeners.count(ticket) != 0) listener(timed, through);
        }
    }

    QTimer m_second;
    QTimer m_catchUp;
    std::map<int, CFleetCounterDriver::Listener> m_listeners;
    int m_lastTicket = 0;
};

// Made on the first join, on the UI thread; never destroyed (a strip may leave while its refresh is under way): it
// only stops its timers when the last strip leaves.
Driver& TheDriver() {
    static Driver* driver = new Driver;
    return *driver;
}

}  // namespace

int CFleetCounterDriver::Join(Listener listener) {
    return TheDriver().Join(std::move(listener));
}

void CFleetCounterDriver::Leave(int ticket) {
    TheDriver().Leave(ticket);
}

void CFleetCounterDriver::RefreshSoon() {
    TheDriver().RefreshSoon();
}

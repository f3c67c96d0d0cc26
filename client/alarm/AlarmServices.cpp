/*
 * Adds the alarm module's entries to the shared service table, then queues the picture cleanup on
 * the global thread pool.
 */
#include "alarm/AlarmServices.h"

#include <QThreadPool>

#include "alarm/dispatch/SubVehiAlarm.h"
#include "alarm/picture/AlarmPictureFolder.h"
#include "alarm/sound/AlarmSoundPlayer.h"
#include "services/KestovaServices.h"

namespace {

CAlarmSoundPlayer& SoundPlayer() {
    static CAlarmSoundPlayer player;
    return player;
}

}  // namespace

void InstallAlarmServices() {
    // Changes a copy and stores it back whole, so the entries already set by others are kept.
    KestovaServices services = GetKestovaServices();
    services.alarmSubscription = &g_SubVehiAlarm;
    services.playSound = [](const QString& path, HWND window) { SoundPlayer().Play(path, window); };
    services.closeSound = [] { SoundPlayer().Close(); };
    SetKestovaServices(std::move(services));
    // The program waits for its pool's work before it ends.
    QThreadPool::globalInstance()->start(&CAlarmPictureFolder::RemoveLeftovers);
}

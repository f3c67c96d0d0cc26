#include "alarm/AlarmServices.h"

#include "alarm/dispatch/SubVehiAlarm.h"
#include "alarm/sound/AlarmSoundPlayer.h"
#include "services/KestovaServices.h"

namespace {

CAlarmSoundPlayer& SoundPlayer() {
    static CAlarmSoundPlayer player;
    return player;
}

}  // namespace

void InstallAlarmServices() {
    KestovaServices services = GetKestovaServices();
    services.alarmSubscription = &g_SubVehiAlarm;
    services.playSound = [](const QString& path, HWND window) { SoundPlayer().Play(path, window); };
    services.closeSound = [] { SoundPlayer().Close(); };
    SetKestovaServices(std::move(services));
}

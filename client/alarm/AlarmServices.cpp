#include "alarm/AlarmServices.h"

#include "alarm/dispatch/SubVehiAlarm.h"
#include "frame/KestovaServices.h"

void InstallAlarmServices() {
    KestovaServices services = GetKestovaServices();
    services.alarmSubscription = &g_SubVehiAlarm;
    SetKestovaServices(std::move(services));
}

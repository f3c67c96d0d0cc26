#include "services/EventPool.h"

#include "platform/Time.h"

CEventPool g_EventPool(1, 1024);

_tagEventInfo* MakeSystemEvent(int nType, const QString& text, int nFlag) {
    _tagEventInfo* event = g_EventPool.Get();
    GetLocalTime(&event->time);
    event->nType = nType;
    event->text = text;
    event->nFlag = nFlag;
    return event;
}

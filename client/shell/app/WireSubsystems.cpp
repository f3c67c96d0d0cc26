#include "app/WireSubsystems.h"

#include "app/WireAlarm.h"
#include "app/WireCommand.h"
#include "app/WireDevTree.h"
#include "app/WireMap.h"
#include "app/WireMenus.h"
#include "app/WirePlayback.h"
#include "app/WireVideo.h"

void WireSubsystems() {
    WireMenus();
    WireDevTree();
    WireAlarm();
    WireMap();
    WirePlayback();
    WireCommand();
    WireVideo();
}

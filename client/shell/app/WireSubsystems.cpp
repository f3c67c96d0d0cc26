#include "app/WireSubsystems.h"

#include "app/WireAlarm.h"
#include "app/WireCommand.h"
#include "app/WireDevTree.h"
#include "app/WireMap.h"
#include "app/WireMenus.h"
#include "app/WirePlayback.h"
#include "app/WireVideo.h"
#include "controls/ControlsEnv.h"
#include "model/GpsText.h"

void WireSubsystems() {
    WireMenus();
    WireDevTree();
    WireAlarm();
    WireMap();
    WirePlayback();
    WireCommand();
    WireVideo();
    // The controls' failure tips speak the model's words for a result code.
    controls::SetResultTextSource(&model::FormatResultMessage);
}

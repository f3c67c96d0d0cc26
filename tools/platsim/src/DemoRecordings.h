#pragma once

// The demo fleet's recordings on the record service: for every channel of every device, a day of files —
// normal ones (one longer than an hour) and an alarm one — for each given date. Contents are made on the fly
// by the record server, so a download is byte-identical with CRecordServer::Content.

#include "Fleet.h"
#include "RecordServer.h"

namespace platsim {

void AddDemoRecordings(CRecordServer& server, const CFleet& fleet, int year, int month, int day);

// Playback of every demo file shows the built-in clip (the live video's) over the file's duration, sent a little
// faster than it plays so pause and seek act on a buffer the client holds.
void AddDemoPlayback(CRecordServer& server);

}  // namespace platsim

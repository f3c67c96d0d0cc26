#pragma once

// The demo fleet's recordings on the record service: for every channel of every device, a day of files —
// normal ones (one longer than an hour) and an alarm one — for each given date. Contents are made on the fly
// by the record server, so a download is byte-identical with CRecordServer::Content.

#include "Fleet.h"
#include "RecordServer.h"

namespace platsim {

void AddDemoRecordings(CRecordServer& server, const CFleet& fleet, int year, int month, int day);

}  // namespace platsim

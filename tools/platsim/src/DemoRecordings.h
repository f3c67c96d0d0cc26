#pragma once

// The demo fleet's files on the record service, for each given date and every device with channels: a day of
// recordings per channel — normal ones (one longer than an hour) and an alarm one — whose contents the record
// server makes on the fly (a download is byte-identical with CRecordServer::Content); two pictures per channel
// (JPEG, a normal and an alarm one) and a device log. Recorders of kind 1 with sub-type 6 write every channel
// into one file named "H<date>-<times><channel byte>.mdvx" with channel 98, those with sub-type 14 one file
// whose channel field is a mask of its channels; the 808 terminals' (kind 6) names carry ";" and more. The files
// are made when the server asks for a device (a catalogue of the server): a fleet of 100,000 devices costs nothing
// until it is searched. The fleet outlives the server.

#include "Fleet.h"
#include "RecordServer.h"

namespace platsim {

void AddDemoRecordings(CRecordServer& server, const CFleet& fleet, int year, int month, int day);

// Playback of every demo file shows the built-in clip (the live video's) over the file's duration, sent a little
// faster than it plays so pause and seek act on a buffer the client holds.
void AddDemoPlayback(CRecordServer& server);

}  // namespace platsim

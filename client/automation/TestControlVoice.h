#pragma once

// The test control's "voice" commands, on the camera pane's voice panel (vehicles by display name):
//   voice talkback <name>             talk-back to the vehicle, as the cell's talk-back item starts it: "ok"
//   voice listen <channel> <name>     listening to the vehicle's channel (0-based): "ok"
//   voice broadcast <name>,<name>...  a broadcast to the vehicles: "ok"
//   voice stop                        stops the running session: "ok"
//   voice state                       "ok running=<0|1> mode=<0|1|2> status=<status line> target=<target line>"

#include <QString>
#include <QStringList>

namespace shell {

QString RunVoiceCommand(const QStringList& words);

}  // namespace shell

#pragma once

// The test control's "recplay" commands, on the record search's playback pane of the program:
//   recplay play <location> <device IDNO> <channel> <begin second> <end second> <file path>
//                       plays that found file as a play request of the results pane does: "ok <result>"
//   recplay cell        "ok state=<0|1|2> frames=<n> rgb=<r,g,b|none> ms=<play time>" of the playback cell
//   recplay pause       the play/pause button: "ok <state>"
//   recplay seek <pos>  the position slider dragged to pos (0-100) and released: "ok"
//   recplay stop        the stop button: "ok"

#include <QString>
#include <QStringList>

namespace shell {

QString RunRecPlaybackCommand(const QStringList& words);

}  // namespace shell

#pragma once

// The test control's "track" commands, on the track replay page:
//   track search                      the page shown, today's track of the first demo vehicle with a position
//                                     searched (from 00:00:00 to 23:59:59): "ok <vehicle id>"
//   track state                       "ok ready=<0|1> points=<n> rows=<list rows> state=<replay state>
//                                     index=<replay index> current=<lng>,<lat> file=<0|1>" (current: the last
//                                     replayed point; file: the search's GPS data file is in the track folder)
//   track reload                      the GPS record list made as the records button makes it, the search's
//                                     file chosen in it and its loading started: "ok rows=<list rows>
//                                     loaded=<0|1>" (the points follow: "track state")
//   track stop                        stops the replay
// The verbs register themselves (the .cpp); other files of the library use what is declared here.

namespace shell {

// The track page shown and today's track of the first demo vehicle with a position searched; the vehicle's id,
// -1 when there is no page or no such vehicle. The tour's track pictures start the same way.
int SearchTodaysTrack();

}  // namespace shell

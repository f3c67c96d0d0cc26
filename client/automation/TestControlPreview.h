#pragma once

// The test control's "preview" commands, on the preview pane's active grid (cells by 0-based index):
//   preview dblclick                  the device tree's double click on its selected item
//   preview drop <cell> <channel> <vehicle IDNO>   a device channel dragged onto the cell
//   preview layout <code>             the layout button of the code (saved like a click)
//   preview page <n>                  the main window's page n (0: the video page)
//   preview tab <0..3>                selects the tab
//   preview cell <cell>               "ok mode=<m> vehicle=<id> channel=<n> visible=<0|1> frames=<n> rgb=<r,g,b>
//                                     sound=<0|1>"
//                                     (rgb: the shown picture's pixel at a quarter of its width and height)
//   preview record <cell> <0|1>       stops or starts the cell's local recording
//   preview streams                   "ok <n>": live streams open in the stream registry
//   preview decoders                  "ok <n>": framix decode handles the open streams hold
//   preview capture <cell>            the cell's capture (its snapshot viewer opens after the answer)
//   preview snapshot                  "ok image=<0|1> file=<path>": the open snapshot viewer
//   preview snapshotclose             closes the open snapshot viewer
//   preview closeall                  closes the video of every cell of the four grids
// Real mouse input, as the operator gives it (a menu that opens runs after the answer):
//   preview rclick <cell>             a right click in the middle of the cell's picture
//   preview button <control id>       a left click on a shown button of the grid's tool row
//   preview menu                      "ok <id>:<text>|sub:<text>|...": the entries of the open menu (a disabled
//                                     one with "!" before its id), or "error no menu"
//   preview pick <id>|sub<n>          a click on the open menu's entry of that command, or on its n-th sub-menu
//   preview escape                    the Escape key in the open menu (a sub-menu closes, its parent stays)
//   preview state                     "ok focus=<cell> sound=<0|1> layout=<code> pagestart=<n> viewmode=<n>
//                                     viewsize=<n> titles=<0|1> fullscreen=<0|1>"
// The verbs register themselves (the .cpp); other files of the library use what is declared here.

#include <QImage>
#include <QString>

namespace shell {

// "r,g,b" of the picture's pixel at a quarter of its width and height; "none" without a picture.
QString QuarterPixelText(const QImage& picture);

}  // namespace shell

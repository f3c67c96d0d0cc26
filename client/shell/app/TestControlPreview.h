#pragma once

// The test control's "preview" commands, on the preview pane's active grid (cells by 0-based index):
//   preview dblclick                  the device tree's double click on its selected item
//   preview drop <cell> <channel> <vehicle IDNO>   a device channel dragged onto the cell
//   preview layout <code>             the layout button of the code (saved like a click)
//   preview page <n>                  the main window's page n (0: the video page)
//   preview tab <0..3>                selects the tab
//   preview cell <cell>               "ok mode=<m> vehicle=<id> channel=<n> visible=<0|1> frames=<n> rgb=<r,g,b>"
//                                     (rgb: the shown picture's pixel at a quarter of its width and height)
//   preview record <cell> <0|1>       stops or starts the cell's local recording
//   preview streams                   "ok <n>": live streams open in the stream registry
//   preview decoders                  "ok <n>": framix decode handles the open streams hold
//   preview capture <cell>            the cell's capture (its snapshot viewer opens after the answer)
//   preview snapshot                  "ok image=<0|1> file=<path>": the open snapshot viewer
//   preview snapshotclose             closes the open snapshot viewer
//   preview closeall                  closes the video of every cell of the four grids

#include <QImage>
#include <QString>
#include <QStringList>

namespace shell {

QString RunPreviewCommand(const QStringList& words);
// "r,g,b" of the picture's pixel at a quarter of its width and height; "none" without a picture.
QString QuarterPixelText(const QImage& picture);

}  // namespace shell

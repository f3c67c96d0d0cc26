#pragma once

// What decoder threads share with a video surface's widgets.

#include <QImage>
#include <QPicture>
#include <QSize>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/Surface.h"

namespace platform::ui {

class CVideoSurface;

// A picture as planes, tightly packed; form holds the sizes, the range and the adjustments (no pointers).
struct PlanePicture {
    platform::SurfacePlanes form;
    std::vector<uint8_t> y, u, v;
};

struct VideoSurfaceState {
    std::mutex lock;  // guards everything below
    QSize size;       // the widget's
    bool visible = false;
    bool takesPlanes = false;
    int presented = 0;
    CVideoSurface* surface = nullptr;  // cleared by the surface's destructor on the GUI thread

    // The last picture: converted, with what was drawn on it, or as planes with what was drawn over them.
    bool shownIsPlanes = false;
    QImage shown;
    PlanePicture planes;
    QPicture overlay;  // in pixels of overlaySize
    QSize overlaySize;
    uint64_t generation = 0;  // counts pictures, so each is uploaded once

    // Buffers for the next picture, reused while their size fits. A shown image is copied by the GUI thread
    // only under the lock and released under it again, so its sharing is known here.
    QImage spare;
    PlanePicture sparePlanes;
};

}  // namespace platform::ui

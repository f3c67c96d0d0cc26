#pragma once

// Fills the live-video host table (video/VideoHost.h) and the channel-group panes' default services with the
// main window's panes.
void WireVideo();

#pragma once

// The pan-tilt-zoom tab as the camera pane reaches it. The device-command module makes it (through
// KestovaServices::makePtzPanel); the camera pane owns its widget.

class QWidget;

class IPtzPanel {
public:
    virtual ~IPtzPanel() = default;
    virtual QWidget* Widget() = 0;
    // The remembered light and wiper state of the selected cell's channel (non-zero: on).
    virtual void SetLightWiper(int nLight, int nWiper) = 0;
};

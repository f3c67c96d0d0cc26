#pragma once

// The voice panel as the camera pane and the main window reach it. The live-video module makes it (through
// KestovaServices::makeVoicePanel); the camera pane owns its widget.

class QWidget;

class IVoicePanel {
public:
    virtual ~IVoicePanel() = default;
    virtual QWidget* Widget() = 0;
    // Talk-back (kind 2) or listening (kind 3) of the vehicle; any running session is stopped first.
    virtual void Start(int nVehicleId, int nKind, int nChannel) = 0;
    // The start/stop button: stops a running session, else starts one of the selected kind.
    virtual void OnStartStop() = 0;
    virtual bool IsRunning() const = 0;
    // True when nothing runs or the user agreed to stop it.
    virtual bool ConfirmStop() = 0;
    virtual void ApplyKindAvailability() = 0;
};

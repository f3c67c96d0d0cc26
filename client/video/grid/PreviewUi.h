#pragma once

// What the preview cells and grids reach outside themselves for the user: message tips, popup tips, system
// events and the main window's sound flag. The main window is the default; tests install recorders.

#include <QString>

#include <functional>

struct PreviewUi {
    // A message tip (warning) with the text.
    std::function<void(const QString& text)> messageTip;
    // The main window's popup tip: body, title.
    std::function<void(const QString& body, const QString& title)> popupTip;
    // A system event for the event pane: type, text, flag.
    std::function<void(int type, const QString& text, int flag)> systemEvent;
    // The main window's preview-sound flag, shared by all grids.
    std::function<bool()> isSoundOn;
    std::function<void(bool on)> setSoundOn;
    // Asks to stop a running voice call; false when the user keeps it.
    std::function<bool()> confirmStopVoice;
};

// Installs the table (UI thread); empty members fall back to the main window.
void SetPreviewUi(PreviewUi ui);
// The table with every member filled (the main window's, or doing nothing without one).
const PreviewUi& GetPreviewUi();

#pragma once

// The main window's alarm sound: one CPlayWav, and a sound that cannot be played reported once per file as a
// highlighted system event (never a message box per alarm). UI thread.

#include <QString>

#include <functional>
#include <set>

#include "alarm/sound/PlayWav.h"

class CAlarmSoundPlayer {
public:
    // Where a failure goes (type, text, flag); the main window's system events by default.
    using EventSink = std::function<void(int, const QString&, int)>;
    explicit CAlarmSoundPlayer(EventSink sink = {});

    // Plays the file, posting MM_MCINOTIFY to the window when it has played.
    void Play(const QString& path, HWND window);
    void Close();
    bool IsOpen() const { return m_player.IsOpen(); }

private:
    CPlayWav m_player;
    EventSink m_sink;
    std::set<QString> m_reported;
};

#pragma once

// The alarm sound player: one wave file at a time on the program's audio output (the wave player of the
// rendering library; its silent device paces in real time where the machine has no sound device). When the
// file has played to its end the player posts MM_MCINOTIFY with MCI_NOTIFY_SUCCESSFUL to the window given to
// Play, once. A finished file stays open until Close. UI thread; the refill runs on the player's thread and
// only copies and posts.

#include <QString>

#include <memory>

#include "platform/WinTypes.h"

class CPlayWav {
public:
    // Errors of Play.
    static constexpr int kErrorRead = 1;    // the file cannot be read
    static constexpr int kErrorFormat = 2;  // not a PCM wave file
    static constexpr int kErrorDevice = 3;  // the audio output refused it

    CPlayWav();
    // Close, then Stop.
    virtual ~CPlayWav();
    CPlayWav(const CPlayWav&) = delete;
    CPlayWav& operator=(const CPlayWav&) = delete;

    // Opens the file and starts playing it; 0 or an error (nothing is left open then). A file still open
    // from an earlier Play stays open: callers close first.
    int Play(HWND notifyWindow, const QString& path);
    // Closes the playing file; 0 (also when none is open).
    int Close();
    // Nothing else is held open: 0.
    int Stop();
    bool IsOpen() const { return m_hWave != nullptr; }

    // The text of an error of Play.
    static QString ErrorText(int error);

private:
    struct Playback;
    static int Refill(char* buffer, int bytes, void* user);

    void* m_hWave = nullptr;
    std::unique_ptr<Playback> m_playback;
};

/*
 * Hands each path to the wave player and turns an error code into an event text for the sink, with
 * the shell's frame standing in for an empty sink.
 */
#include "alarm/sound/AlarmSoundPlayer.h"

#include <QFileInfo>

#include "services/EventPool.h"
#include "common/ShellHelpers.h"
#include "foundation/Language.h"
#include "services/ShellFrame.h"

CAlarmSoundPlayer::CAlarmSoundPlayer(EventSink sink) : m_sink(std::move(sink)) {
    if (!m_sink) {
        m_sink = [](int type, const QString& text, int flag) { shell::FrameSystemEvent(type, text, flag); };
    }
}

void CAlarmSoundPlayer::Play(const QString& path, HWND window) {
    const int error = m_player.Play(window, path);
    // The path is inserted only after a failure, so a repeated failure stops here.
    if (error == 0 || !m_reported.insert(path).second) return;
    m_sink(kEventCommand, FillPlaces(CLanguage::Text(69450), {QFileInfo(path).fileName(), CPlayWav::ErrorText(error)}),
           1);
}

void CAlarmSoundPlayer::Close() {
    m_player.Close();
}

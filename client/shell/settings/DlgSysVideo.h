#pragma once

// The video page of the settings (template 398, caption 39004): connection mode (fixed), default stream, buffer
// times, polling time, when idle video, talk-back and listening close, RGB16 drawing, sound with video, saved
// preview pictures and the highest cell count of the preview grid (a change needs a restart). After a save the
// main window re-applies the video options. UI thread.

#include <QString>

#include "common/SysPageBase.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class CDlgSysVideo : public CSysPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 398;
    static constexpr int kIdConnectMode = 1053;
    static constexpr int kIdStream = 1062;
    static constexpr int kIdBufferMin = 1003;
    static constexpr int kIdBufferMax = 1005;
    static constexpr int kIdPolling = 1273;
    static constexpr int kIdVoiceClose = 1262;
    static constexpr int kIdVideoClose = 1542;
    static constexpr int kIdVideoAutoClose = 1543;
    static constexpr int kIdHighestCount = 1544;
    static constexpr int kIdRgb16 = 1071;
    static constexpr int kIdSoundOpen = 1410;
    static constexpr int kIdSavePic = 1411;

    CDlgSysVideo();
    ~CDlgSysVideo() override;

    // The highest-cell-count box drops down: its four counts, the one shown at initialisation selected.
    void OnHighestCountDropDown();
    int GetChosenHighestCount() const { return m_nChosenHighest; }

protected:
    void OnSave() override;
    void OnInitDialog() override;

private:
    QComboBox* m_connectMode;
    QComboBox* m_stream;
    QLineEdit* m_bufferMin;
    QLineEdit* m_bufferMax;
    QLineEdit* m_polling;
    QComboBox* m_voiceClose;
    QComboBox* m_videoClose;
    QComboBox* m_videoAutoClose;
    QComboBox* m_highest;
    QCheckBox* m_rgb16;
    QCheckBox* m_soundOpen;
    QCheckBox* m_savePic;

    QString m_strHighestText;  // the caption of the count shown at initialisation
    int m_nStoredHighest = 4;
    int m_nChosenHighest = 4;
};

#pragma once

// The type-14 stream and encoding page (key 1): seven lists. Choosing another channel or stream type reloads
// the page; the device text of this type is not known, so a load fails (12049) and a SET sends an empty
// request once every list has a choice.

#include <QComboBox>

#include "config/DlgCfgBase.h"

class CDlgCodeSetup : public CDlgCfgBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 1001;
    explicit CDlgCodeSetup(QWidget* parent);

    bool GetParam() override { return false; }
    bool SetParam() override;

    enum ListIndex { kChannel, kStreamType, kRecording, kAudio, kResolution, kFrameRate, kQuality, kListCount };
    QComboBox* List(ListIndex index) const { return m_lists[index]; }

private:
    void Reload();

    QComboBox* m_lists[kListCount] = {};
};

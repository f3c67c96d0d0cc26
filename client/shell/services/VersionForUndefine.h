#pragma once

// The default customer build's hooks (feature bit 16). Each hook tests the bit first and, when it is clear,
// does nothing and returns 0, so the caller runs its ordinary code. The hooks on the picture cell, its
// loader and the event list come with the live-video and alarm modules, whose types they act on.
// UI thread only.

#include <QRect>

#include "foundation/StaticObject.h"

class QWidget;

class CVersionForUndefine : public CStaticObject<CVersionForUndefine> {
public:
    CVersionForUndefine() = default;
    ~CVersionForUndefine() override = default;

    int IsEnabled() const;
    // Shows the picture cell with the state only on page 3 (map and video); hides it elsewhere; a null cell
    // is skipped.
    int ShowPictureCell(QWidget* cell, bool bShow) const;
    int PlacePictureCell(QWidget* cell, const QRect& rect) const;
    // The track replay's step for a speed slider position from 1 up: 2000 / position ms.
    int GetReplayStep(int* pStepMs, int nPosition) const;
    // A cell in picture mode adds no picture-player entries of its own to its menu.
    int IsPictureModeMenuHandled() const;

    // The names this build carries; nothing reads the file.
    static constexpr const char* kTurnDownFile = ".\\AlarmTurnDown.ini";
    static constexpr const char* kTurnDownSection = "CONFIG";
    static constexpr const char* kTurnDownKey = "turndown";
};

extern CVersionForUndefine g_VersionForUndefine;

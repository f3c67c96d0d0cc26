#pragma once

// Control rectangles that some panes take from "WinPos.ini" beside the program instead of from their
// templates, and the top bar's alignment values. Read on every call (no cache); nothing writes the file.
//
// Format: one section per pane, named after the pane's template ("IDD_DLG_VOIP"); keys are decimal control
// ids; a value is "left,top,right,bottom" in the pane's client coordinates. Section "IDD_DLG_TOP_TAG" holds
// "TOP_DIRECTION" (0 left, 2 right, other centred; default 1) and "TOP_APART_FRAME" (pixels, default 0).

#include <QRect>
#include <QString>

#include <initializer_list>
#include <optional>

#include "foundation/StaticObject.h"
#include "platform/WinTypes.h"

class QWidget;

class CWinPosStore : public CStaticObject<CWinPosStore> {
public:
    // Reads "WinPos.ini" of the program folder.
    CWinPosStore();
    ~CWinPosStore() override = default;

    // Reads another file (tests).
    void SetFileForTesting(const QString& path) { m_path = path; }
    QString GetFile() const { return m_path; }

    // The rectangle of a key: up to 259 characters split at commas, each piece a decimal number (0 when it is
    // not one), missing pieces 0, pieces after the fourth ignored. Empty rectangle when the key is absent.
    RECT LoadWindowRect(const QString& section, const QString& key) const;
    // The same, but nothing when the key is absent or empty.
    std::optional<RECT> FindWindowRect(const QString& section, const QString& key) const;
    int GetTopDirection() const;
    int GetTopApartFrame() const;

    // Moves every child control of pane (direct children with a control id) that has a key in the section
    // to its rectangle (width right - left, height bottom - top, never below 0); controls without a key
    // and the excluded ids keep their geometry.
    void PlaceControls(QWidget* pane, const QString& section, std::initializer_list<int> excludedIds = {}) const;

    // The text of a value split as LoadWindowRect does.
    static RECT ParseRect(const QString& text);

private:
    QString m_path;
};

extern CWinPosStore g_WinPosStore;

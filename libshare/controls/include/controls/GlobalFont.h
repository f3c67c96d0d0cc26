#pragma once

// The three fonts that owner-drawn parts of the program share. "Tahoma" is asked for first; where it is
// missing (as on most Linux systems) a CJK-capable sans face takes its place, so Chinese texts render.
// Sizes are in pixels as the skin's layouts assume.

#include <QFont>
#include <QStringList>

#include "foundation/StaticObject.h"

class CGlobalFont : public CStaticObject<CGlobalFont> {
public:
    CGlobalFont();
    ~CGlobalFont() override;

    // The fonts belong to the singleton; callers set them on their painters and never free them. The
    // fonts are made on first use, so the instance may be built before the application object.
    const QFont& GetNormalFont();
    const QFont& GetBoldFont();
    const QFont& GetLargeBoldFont();

    // The faces asked for, in order.
    static QStringList FontFamilies();

private:
    void Make();

    bool m_made = false;
    QFont m_normal;
    QFont m_bold;
    QFont m_largeBold;
};

// The one instance.
extern CGlobalFont g_globalFont;

/*
 * Holds the fonts shared by the controls: normal, bold and large bold. Every getter calls Make
 * first, which builds all three on its first run and returns at once afterwards.
 */
#include "controls/GlobalFont.h"

CGlobalFont g_globalFont;

CGlobalFont::CGlobalFont() = default;
CGlobalFont::~CGlobalFont() = default;

QStringList CGlobalFont::FontFamilies() {
    return {QStringLiteral("Tahoma"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
            QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")};
}

void CGlobalFont::Make() {
    if (m_made) return;
    m_made = true;
    QFont base;
    base.setFamilies(FontFamilies());
    base.setStyleHint(QFont::SansSerif);
    base.setPixelSize(11);
    base.setWeight(QFont::Normal);
    m_normal = base;
    m_bold = base;
    m_bold.setWeight(QFont::Bold);
    // Copied after the bold weight is set, so only the size is left to change.
    m_largeBold = m_bold;
    m_largeBold.setPixelSize(18);
}

const QFont& CGlobalFont::GetNormalFont() {
    Make();
    return m_normal;
}

const QFont& CGlobalFont::GetBoldFont() {
    Make();
    return m_bold;
}

const QFont& CGlobalFont::GetLargeBoldFont() {
    Make();
    return m_largeBold;
}

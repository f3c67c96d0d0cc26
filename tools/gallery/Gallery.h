#pragma once

// What the gallery's parts share: one picture of a control in one state, and the language it is drawn in.

#include <QPixmap>
#include <QString>

#include <vector>

struct Shot {
    QString control;
    QString state;
    QPixmap picture;
};

// 0 English, 1 Simplified Chinese: the language of the shots being made.
int GalleryLanguage();
// A sample text of the gallery in the current language.
QString Sample(const char* english, const char* chinese);

// The second kit: lists, trees, combo boxes, sliders, pictures and the small controls.
std::vector<Shot> SecondKitShots();

#pragma once

// A combo box that may paint itself from three skin bitmaps (left end, right end, middle). No box of the
// program sets the bitmaps, so it paints as the platform's combo box; it is the base of CMRUComboBox.

#include <QComboBox>

class CSkinComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CSkinComboBox(QWidget* parent = nullptr);

    // Bitmap resource ids of the three parts; 0 leaves a part undrawn.
    int m_nLeftBitmap = 0;
    int m_nRightBitmap = 0;
    int m_nMiddleBitmap = 0;
};

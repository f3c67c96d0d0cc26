#pragma once

// A group box drawn by the program: a frame (etched or flat) with a caption on its top edge, in colours the
// dialog chooses. Inside the frame the parent shows through; only the caption band and the frame are
// painted. Setters return the box so calls chain. UI thread only.

#include <QFont>
#include <QWidget>

#include "platform/WinTypes.h"

class CXGroupBox : public QWidget {
    Q_OBJECT
public:
    enum BorderStyle { kFlat = 0, kEtched = 1 };

    explicit CXGroupBox(QWidget* parent = nullptr);

    CXGroupBox& SetTextColor(COLORREF colour, BOOL redraw = TRUE);
    // -1 returns to the system's shadow colour.
    CXGroupBox& SetBorderColor(COLORREF colour, BOOL redraw = TRUE);
    CXGroupBox& SetBorderStyle(int style, BOOL redraw = TRUE);
    CXGroupBox& SetBackgroundColor(COLORREF colour);
    // The caption; measured again at the next paint.
    CXGroupBox& SetWindowText(const QString& text, BOOL redraw = TRUE);
    // A caption by string-resource id: there are no string resources, so the caption becomes empty.
    CXGroupBox& SetWindowText(UINT resourceId, BOOL redraw = TRUE);
    QString GetWindowText() const { return m_caption; }

    // The band height and the caption box (x 8 to 8 + caption width + 6).
    int BandHeight() const;
    QRect CaptionBox() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Measure() const;

    COLORREF m_crText;
    COLORREF m_crBackground;
    COLORREF m_crBorder = static_cast<COLORREF>(-1);
    int m_nBorderStyle = kEtched;
    QFont m_captionFont;
    QString m_caption;
    mutable int m_nCaptionWidth = 0;
    mutable int m_nCaptionHeight = 0;
    mutable bool m_measured = false;
};

#pragma once

// A static text that paints only its text, in a colour of its own and in its parent's font, so the
// parent's background (a skin picture) shows through. Style bits: SS_CENTER, SS_RIGHT, and 0x10, which
// wraps words. UI thread only.

#include <QWidget>

#include "platform/WinTypes.h"

constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;

class CTransparentStatic : public QWidget {
    Q_OBJECT
public:
    explicit CTransparentStatic(QWidget* parent = nullptr, DWORD style = SS_LEFT);

    void SetTextColor(COLORREF colour) { m_crText = colour; }
    COLORREF GetTextColor() const { return m_crText; }
    void SetWindowText(const QString& text);
    QString GetWindowText() const { return m_text; }
    DWORD GetStyle() const { return m_dwStyle; }
    void ModifyStyle(DWORD remove, DWORD add);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COLORREF m_crText = 0;
    DWORD m_dwStyle;
    QString m_text;
};

#pragma once

// Base of the windows whose whole surface is one skin picture (the login window, the camera-side panes):
// the picture is stretched over the client area, derived classes draw over it, and Esc and Enter never
// close the window: they reach the focused control as ordinary keys.

#include <QDialog>

#include "controls/TipSmart.h"

class CImgBase;

class CSkinPngDlg : public QDialog {
    Q_OBJECT
public:
    CSkinPngDlg(int templateId, QWidget* parent);
    ~CSkinPngDlg() override;

    int TemplateId() const { return m_templateId; }

    virtual void DrawSkinBackground(QPainter* dc);
    // Draws over the skin; the base draws nothing.
    virtual void DrawSkinForeground(QPainter* dc) { (void)dc; }
    // Not owned: the derived dialog makes, loads and deletes the holder.
    virtual void SetSkinImage(CImgBase* image) { m_pSkinImage = image; }
    // Drawn only in the customer skin variant (Client bit 18); the base draws nothing.
    virtual void DrawSkinVariant(QPainter* dc) { (void)dc; }

    CTipSmart& ToolTip() { return m_tip; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    CImgBase* m_pSkinImage = nullptr;
    CTipSmart m_tip;

private:
    int m_templateId;
};

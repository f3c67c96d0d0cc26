// The drawing routines the foundation's colour code paints with, installed by InstallControls: each
// resolves the HDC to its painter (platform::ui::CPaintDC) and the HWND to its widget.

#include <QPainter>
#include <QWidget>

#include "controls/ControlsEnv.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "foundation/UIDrawRoutines.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

namespace controls {

namespace {

// The result may be null: DrawCentredText tests it before use, while the other wrappers pass it
// straight on to the drawing function.
QPainter* P(HDC dc) {
    return platform::ui::CPaintDC::FromHandle(dc);
}

void GradientFillRectDc(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom) {
    GradientFillRect(P(dc), rect, top, bottom);
}

void FillSolidRectDc(HDC dc, const RECT& rect, COLORREF colour) {
    FillSolidRect(P(dc), rect, colour);
}

void FillWindowRectDc(HDC dc, HWND window, COLORREF colour) {
    FillWindowRect(P(dc), platform::ui::WidgetOf(window), colour);
}

void FrameWindowRectDc(HWND window, HDC dc, COLORREF colour) {
    FrameWindowRect(platform::ui::WidgetOf(window), P(dc), colour);
}

void DrawLineDc(HDC dc, POINT from, POINT to, COLORREF colour) {
    DrawLine(P(dc), from, to, colour);
}

// Returns false without writing to rect when the handle has no widget or rect is null, so a caller
// must test the result before it reads the rectangle.
bool GetClientRectOf(HWND window, RECT* rect) {
    QWidget* widget = platform::ui::WidgetOf(window);
    if (widget == nullptr || rect == nullptr) return false;
    *rect = ToRECT(widget->rect());
    return true;
}

void DrawCentredText(HDC dc, const RECT& rect, const QString& text, bool white) {
    QPainter* painter = P(dc);
    if (painter == nullptr) return;
    // Font and pen change only between save and restore, so the caller's painter comes back as it
    // was; with white false the text takes the pen the caller had set.
    painter->save();
    painter->setFont(g_globalFont.GetNormalFont());
    if (white) painter->setPen(Qt::white);
    painter->drawText(ToQRect(rect), Qt::AlignCenter | Qt::TextSingleLine, text);
    painter->restore();
}

}  // namespace

// Fills a local table of plain function pointers and hands it over in one call, so a routine added
// to UIDrawRoutines needs its assignment here, before SetUIDrawRoutines.
void InstallControls() {
    UIDrawRoutines routines;
    routines.gradientFillRect = &GradientFillRectDc;
    routines.fillSolidRect = &FillSolidRectDc;
    routines.fillWindowRect = &FillWindowRectDc;
    routines.frameWindowRect = &FrameWindowRectDc;
    routines.drawLine = &DrawLineDc;
    routines.getClientRect = &GetClientRectOf;
    routines.drawCentredText = &DrawCentredText;
    SetUIDrawRoutines(routines);
}

}  // namespace controls

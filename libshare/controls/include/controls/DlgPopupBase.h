#pragma once

// Base of the skinned popup dialogs: a frameless dialog with a 30-pixel title bar (caption and close
// button), a 10-pixel bottom bar, a one-pixel frame in the skin's popup colour around a white body,
// rounded corners unless the skin asks for flat design, and dragging by any point no control covers.
//
// Life cycle on Qt: the bars exist from construction; OnCreatePopup and OnInitDialog run once, at
// Create() or at the first show (DoModal and show() call Create). Results are the Windows ids (IDOK,
// IDCANCEL, IDYES, IDNO) handed to done(); Esc and closing the window go through OnCancel, accept()
// through OnOK, and Enter through the button a dialog names with SetEnterButton.

#include <QDialog>
#include <QPoint>

#include "platform/WinTypes.h"

class CCxTextButton;
class CWndPopoTitle;
class QAbstractButton;

namespace controls {

struct PopupLayout {
    QRect title;   // title bar
    QRect bottom;  // bottom bar
    QRect body;    // white body
};
// The popup's parts for a client rectangle.
PopupLayout ComputePopupLayout(const QRect& client);

// Dialog-template units (font Tahoma 8) to pixels.
QSize DluToPixels(QSize dlu);
QPoint DluToPixels(QPoint dlu);

}  // namespace controls

class CDlgPopupBase : public QDialog {
    Q_OBJECT
public:
    // templateId: the dialog's resource number, kept for texts and look-ups by id.
    CDlgPopupBase(int templateId, QWidget* parent);
    ~CDlgPopupBase() override;

    int TemplateId() const { return m_templateId; }
    // Makes the window (runs OnCreatePopup and OnInitDialog once) without showing it.
    void Create();
    // Creates, runs modally and returns the result given to done(). A dialog that ends already while it
    // is being made (OnInitDialog called done()) returns that result without showing.
    int DoModal();
    void done(int result) override;

    CWndPopoTitle* TitleBar() const { return m_title; }
    CWndPopoTitle* BottomBar() const { return m_bottom; }
    // A button Enter presses is named (SetEnterButton).
    bool TakesEnter() const { return m_enterButton != nullptr; }

    // Moves a window to (x, y) in its parent's client coordinates, keeping its size, and repaints it.
    virtual void MoveWindowTo(int x, int y, QWidget* window);

protected:
    // Hooks for derived dialogs.
    virtual int OnCreatePopup() { return 0; }
    virtual void DrawPopup(QPainter* dc) { (void)dc; }
    virtual void OnSizePopup(int width, int height) {
        (void)width;
        (void)height;
    }
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { done(IDOK); }
    virtual void OnCancel() { done(IDCANCEL); }

    // Makes the dialog's OK and Cancel buttons (ids IDOK and IDCANCEL) with the skin's default pictures, in
    // their size; they run OnOK and OnCancel.
    void CreateOkCancelButtons(CCxTextButton** ok, CCxTextButton** cancel);
    // The button Enter (either key) clicks while it is on; while it is off Enter does nothing. QDialog presses
    // only a default push button, and the skinned buttons are none. Without one, Enter is QDialog's.
    void SetEnterButton(QAbstractButton* button) { m_enterButton = button; }

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_templateId;
    bool m_created = false;
    bool m_ended = false;
    CWndPopoTitle* m_title = nullptr;
    CWndPopoTitle* m_bottom = nullptr;
    QAbstractButton* m_enterButton = nullptr;  // a child
    bool m_dragging = false;
    QPoint m_dragOffset;
};

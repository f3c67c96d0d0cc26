#pragma once

// The owner-drawn combo box: its own item list (kept in insertion order), painted by itself, its list in a
// drop window of its own (CDropWnd), answering the combo-box messages (CB_ADDSTRING and the others below)
// so that code written for a combo box drives it, and telling its notification window through WM_COMMAND
// (MAKEWPARAM(control id, CBN_ code), lParam its handle), sent synchronously. Drop-list style (3) shows
// the current text itself; drop-down style (2) puts an edit box (CAdvComboEdit) in front of it.
//
// Text parameters of the messages: CB_ADDSTRING and CB_SELECTSTRING take a const QString* in lParam,
// CB_GETLBTEXT a QString* to fill. UI thread only.

#include <QFont>
#include <QPointer>
#include <QWidget>

#include "controls/ComboItems.h"
#include "controls/CommCtrl.h"

class CAdvComboEdit;
class CDropWnd;

constexpr UINT WM_COMBO_PICK_ITEM = WM_USER + 1;  // wParam: row of the open drop list
constexpr UINT WM_COMBO_CLOSE_DROP = WM_USER + 2;
constexpr UINT WM_COMBO_TOGGLE_DROP = WM_USER + 101;

class CAdvComboBox : public QWidget {
    Q_OBJECT
public:
    // notify: the window that hears the CBN_ notifications (the parent when none).
    explicit CAdvComboBox(QWidget* notify = nullptr, QWidget* parent = nullptr);
    ~CAdvComboBox() override;

    // Style CBS_DROPDOWNLIST or CBS_DROPDOWN (| CBS_AUTOHSCROLL), place in the parent and control id.
    virtual BOOL Create(DWORD style, const QRect& rect, QWidget* parent, UINT id);

    int AddString(const QString& text);
    int GetCount() const { return m_items.GetCount(); }
    int FindStringExact(int start, const QString& text) const { return m_items.FindStringExact(start, text); }
    QString GetLBText(int index) const { return m_items.GetLBText(index); }
    int SetCurSel(int index);
    // The first item equal to the shown text (the edit's in drop-down style), -1 when none.
    int GetCurSel() const;
    QString GetComboText() const;
    void ResetContent();
    void SetMaxDropRows(int rows) { m_maxDropRows = rows; }
    int GetMaxDropRows() const { return m_maxDropRows; }
    int GetMinVisibleItems() const { return m_minVisibleItems; }
    // The combo's own window text (set by picks and page moves of the open list).
    QString GetWindowText() const { return m_windowText; }

    bool IsDropList() const { return (m_style & 3) == CBS_DROPDOWNLIST; }
    bool IsDropped() const { return m_dropped; }
    CDropWnd* DropWindow() const { return m_drop; }
    CAdvComboEdit* Edit() const { return m_edit; }
    QWidget* NotifyWindow() const;

    // Hooks: Escape with the list closed and the loss of the focus; Enter with the list closed and a close
    // request that finds no list.
    virtual void OnComboCancel() {}
    virtual void OnComboComplete() {}
    virtual QFont GetComboFont() const { return font(); }

    // The key and wheel handling the combo shares with its edit and its drop window; true when consumed.
    bool HandleKey(QKeyEvent* event);
    void HandleWheel(int delta);

    // The area of the drop button.
    QRect ButtonRect() const;

protected:
    void Notify(UINT code);
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InstallHandlers();
    void CreateEdit();
    void OpenDropList();
    void ToggleDrop();
    void CloseDrop();
    void PickItem(int row);
    void MoveCurrent(bool changed);
    void MoveInDropList(int row);
    void SetHot(bool hot);

    controls::CComboItems m_items;
    controls::CWheelAccumulator m_wheel;
    QPointer<QWidget> m_notify;
    DWORD m_style = CBS_DROPDOWNLIST;
    CAdvComboEdit* m_edit = nullptr;
    CDropWnd* m_drop = nullptr;
    bool m_dropped = false;
    bool m_hot = false;
    bool m_setFocusSent = false;
    bool m_itemPicked = false;
    bool m_refreshEdit = true;
    int m_maxDropRows = -1;
    int m_minVisibleItems = 5;
    QString m_windowText;
};

#pragma once

// The multi-column list: a report list whose every cell carries a record of its own (ListCellData: check
// box, combo editor with its own copy of strings, edit box with an optional numeric range, tool tip, and per
// row the application's data word), paints every cell itself, and edits combo and edit-box cells in place
// (CXCombo, CXEdit) laid over the cell. Its parent hears, with wParam row and lParam column, the registered
// messages WM_XLISTCTRL_CHECKBOX_CLICKED, WM_XLISTCTRL_COMBO_SELECTION and WM_XLISTCTRL_EDIT_END. Rows stay
// in insertion order. All columns must exist before the first row; later columns give old rows none.
// UI thread only.

#include <QPointer>

#include <unordered_map>
#include <vector>

#include "controls/ListCtrl.h"
#include "controls/MultiListRules.h"

class CXCombo;
class CXEdit;
class CXHeaderCtrl;

class CMultiListCtrl : public CListCtrl {
    Q_OBJECT
public:
    explicit CMultiListCtrl(QWidget* parent = nullptr);
    ~CMultiListCtrl() override;

    static constexpr UINT_PTR kComboEndTimer = 3;
    static constexpr UINT kComboEndMs = 7;

    int InsertItem(int nItem, const QString& text) override;
    int InsertItem(int nItem, const QString& text, COLORREF textColour, COLORREF backgroundColour);
    BOOL DeleteItem(int nItem) override;
    BOOL DeleteAllItems() override;
    BOOL SetItemText(int nItem, int nSubItem, const QString& text) override;
    QString GetItemText(int nItem, int nSubItem) const override;
    BOOL SetCheckbox(int nItem, int nSubItem, int state);
    int GetCheckbox(int nItem, int nSubItem) const;
    // Makes or unmakes a combo cell. With sort, the caller's strings are sorted in place (without regard to
    // case) before the cell keeps its own copy. FALSE for a bad cell or a null list (also to disable).
    BOOL SetComboBox(int nItem, int nSubItem, BOOL enable, QStringList* strings, int dropRows, int initialSel,
                     BOOL sort);
    BOOL SetEdit(int nItem, int nSubItem);
    BOOL SetEditRange(int nItem, int nSubItem, int minimum, int maximum, BOOL check);
    BOOL SetItemToolTipText(int nItem, int nSubItem, const QString& text);
    BOOL SetItemData(int nItem, DWORD_PTR data) override;
    DWORD_PTR GetItemData(int nItem) const override;
    int GetCurSel() const;
    BOOL SetCurSel(int nItem, BOOL ensureVisible);
    void UpdateSubItem(int nItem, int nSubItem);
    // The cell's rectangle; column 0 ends at the first later column that has a width.
    BOOL GetCellRect(int nItem, int nSubItem, UINT code, RECT* rect) const;
    void SetPaddedColumnWidth(int nCol, int width);
    // Cell tool tips show only once enabled.
    void EnableToolTips(BOOL enable) { m_bToolTips = enable; }
    // The tool of a point (row x 1000 + column + 1), -1 off the cells; the tip text there (at most 79
    // characters).
    int ToolHitTest(QPoint point) const;
    QString ToolTipTextAt(QPoint point) const;

    void StartComboBox(int nItem, int nSubItem);
    void StartEditBox(int nItem, int nSubItem);
    CXCombo* Combo() const { return m_combo; }
    CXEdit* EditBox() const { return m_edit; }
    const ListCellData* Cell(int nItem, int nSubItem) const;

protected:
    void DrawCell(QPainter* painter, int nItem, int nSubItem, const QRect& rect, bool selected) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<ListCellData>* Records(int nItem);
    const std::vector<ListCellData>* Records(int nItem) const;
    ListCellData* MutableCell(int nItem, int nSubItem);
    bool ValidCell(int nItem, int nSubItem) const;
    void TellParent(UINT message, int nItem, int nSubItem);
    void OnComboComplete();
    void OnComboEscape();
    void OnComboEnd();
    void OnEditEnd();
    void OnEditEscape();
    void FreeRecords(int nItem);

    std::unordered_map<quintptr, std::vector<ListCellData>> m_records;
    quintptr m_nextKey = 1;
    QString m_strInitialText;
    QPointer<CXEdit> m_edit;
    int m_nEditItem = -1;
    int m_nEditSubItem = -1;
    QPointer<CXCombo> m_combo;
    int m_nComboItem = -1;
    int m_nComboSubItem = -1;
    bool m_comboCancel = false;
    BOOL m_bToolTips = FALSE;
};

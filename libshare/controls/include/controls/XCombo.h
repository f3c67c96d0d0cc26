#pragma once

// The in-place combo editor of the multi-column list: a drop-list owner-drawn combo whose ends go to the
// list as registered messages: Escape (list closed) WM_XCOMBOLIST_VK_ESCAPE, Enter (list closed) and a close
// request that finds no list WM_XCOMBOLIST_COMPLETE. Losing the focus (not to its own drop window) always
// takes the choice: WM_XCOMBOLIST_COMPLETE alone. UI thread only.

#include <QPointer>

#include "controls/AdvComboBox.h"

class CXCombo : public CAdvComboBox {
    Q_OBJECT
public:
    explicit CXCombo(QWidget* list);

    void SendToList(UINT message);
    // Forgets the list (which is taking the editor away): nothing more is sent.
    void Detach() { m_list = nullptr; }
    void OnComboCancel() override;
    void OnComboComplete() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPointer<QWidget> m_list;
};

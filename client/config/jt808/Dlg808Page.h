#pragma once

// One parameter page of the JT/T 808 plug-in: its boxes, radios and list built from the page's table, each
// control carrying its control id, over the page's values (CPage808). A failed check or a set that
// cannot be sent is told in the plug-in's message box.

#include "Page808.h"

#include <QWidget>

#include <QMap>

class QButtonGroup;
class QComboBox;
class QLineEdit;

class CDlg808Page : public QWidget {
    Q_OBJECT
public:
    CDlg808Page(const jt808::PageSpec& spec, QWidget* parent);

    // Set: false when a check failed, the values could not be carried or the host failed.
    bool SetParam();
    // Get: true when the host answered (the answer then applied).
    bool GetParam();
    void SetLoaded() { m_values.SetLoaded(); }
    bool IsLoaded() const { return m_values.IsLoaded(); }

    const jt808::PageSpec& Spec() const { return m_values.Spec(); }
    jt808::CPage808& Values() { return m_values; }
    // The edit box of a control id; null when the page has none.
    QLineEdit* Edit(int control) const { return m_edits.value(control); }
    QComboBox* List() const { return m_list; }

    // The parameter exchange through the host's callback.
    static jt808::Exchange HostExchange();

private:
    void Build();
    // Data exchange: boxes and list into the values, and back.
    void FromControls();
    void ToControls();
    void ShowRadios();

    jt808::CPage808 m_values;
    QMap<int, QLineEdit*> m_edits;
    QMap<uint32_t, QButtonGroup*> m_radios;
    QComboBox* m_list = nullptr;
};

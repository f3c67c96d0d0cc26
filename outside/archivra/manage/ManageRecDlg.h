#pragma once

// The local recordings' management window: the recordings under the root by device and day, with their
// times, channel and size; the selected item's folder can be opened and the selection deleted (after a
// question). English, or Chinese for the language folder "chinese".

#include <QDialog>
#include <string>

class QPushButton;
class QTreeWidget;

class CManageRecDlg : public QDialog {
public:
    CManageRecDlg(std::string root, void* decoder, bool chinese, QWidget* parent);

    // Reads the root again.
    void Reload();
    // True once something was deleted.
    bool Deleted() const { return m_bDeleted; }
    QTreeWidget* Tree() const { return m_pTree; }

    // The path of the selected item (file, day or device folder); empty without selection.
    std::string SelectedPath() const;
    // Deletes the selection without asking; false when nothing was deleted.
    bool DeleteSelected();

private:
    QString Text(int id) const;
    void OnOpenFolder();
    void OnDelete();
    void UpdateButtons();

    const std::string m_root;
    void* const m_decoder;
    const bool m_bChinese;
    bool m_bDeleted = false;
    QTreeWidget* m_pTree = nullptr;
    QPushButton* m_pOpen = nullptr;
    QPushButton* m_pDelete = nullptr;
};

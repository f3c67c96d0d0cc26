#pragma once

// The GPS record list (dialog 329): the operator picks a stored track file of the current login for replay,
// or deletes such files. The file component fills the list and deletes; after OK (or Enter) m_strFileName
// holds the chosen file's name.

#include <QString>

#include "controls/DlgPopupBase.h"

class CCxButton;
class CXListCtrl;

class CDlgGPSRecord : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 329;
    static constexpr int kIdList = 1257;
    static constexpr int kIdDelete = 3;
    static constexpr int kMaxNameChars = 259;

    explicit CDlgGPSRecord(QWidget* parent = nullptr);
    ~CDlgGPSRecord() override;

    // The chosen file name, valid after the dialog ended with OK.
    QString m_strFileName;

    // Commands (tests call them as the buttons and the list do).
    void OnDelete();
    void OnListDblClk(int row);
    // Column 0 of the row, at most 259 characters.
    QString GetRowFileName(int row) const;
    // The last failed delete's reason, as shown to the operator.
    QString LastError() const { return m_strLastError; }
    CXListCtrl* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSizePopup(int width, int height) override;

private:
    void ApplyLanguage();
    void FillList();
    int SelectedRow() const;

    CXListCtrl* m_pList = nullptr;
    CCxButton* m_pCancel = nullptr;
    CCxButton* m_pOk = nullptr;
    CCxButton* m_pDelete = nullptr;
    QString m_strLastError;
};

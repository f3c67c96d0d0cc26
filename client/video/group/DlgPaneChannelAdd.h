#pragma once

// The name entry of a new channel group (dialog 249): a name of at most 31 characters, trimmed; a blank name
// (66000) or one that exists (66001) keeps the dialog open. OK adds the group (which saves) and closes.

#include <QString>

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class QLabel;
class QLineEdit;

class CDlgPaneChannelAdd : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 249;
    static constexpr int kIdName = 1000;
    static constexpr int kIdOk = 1004;
    static constexpr int kIdCancel = 1005;
    static constexpr int kMaxNameChars = 31;

    explicit CDlgPaneChannelAdd(QWidget* parent);
    ~CDlgPaneChannelAdd() override;

    QLineEdit* NameEdit() const { return m_pName; }
    // The name added (after OK).
    QString GetName() const { return m_name; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSizePopup(int width, int height) override;

private:
    QLineEdit* m_pName = nullptr;
    QLabel* m_pLabel = nullptr;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pCancel = nullptr;
    QString m_name;
};
